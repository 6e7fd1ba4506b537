// Text handling: UTF-8 inside the program, UTF-16 only at the Windows boundary,
// Unicode case rules, and the log's formatting verbs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "hata.h"

namespace vornik {

// One code point read from UTF-8. Encoded surrogates (from file names that are not
// valid UTF-16) decode as themselves; a byte that starts no valid sequence yields
// gecerli=false and a length of 1.
struct KodNoktasi {
    char32_t deger;
    int uzunluk;
    bool gecerli;
};
KodNoktasi kodNoktasiOku(std::string_view metin, size_t konum);
void kodNoktasiEkle(std::string& hedef, char32_t deger);

// UTF-8 <-> UTF-16. Unpaired surrogates survive the round trip both ways, so any
// name Windows hands out can be handed back.
std::u16string utf16ya(std::string_view metin);
std::string utf8e(std::u16string_view metin);

// Unicode simple case folding, simple lower-casing, and the printable test
// (letters, marks, numbers, punctuation, symbols and the ASCII blank).
char32_t harfKatla(char32_t c);
char32_t kucukHarf(char32_t c);
bool yazdirilabilirMi(char32_t c);
bool boslukMu(char32_t c);

// The text without white space at either end.
std::string_view bosluklariKirp(std::string_view metin);

std::string kucukHarfle(std::string_view metin);
bool harfDuyarsizEsitMi(std::string_view a, std::string_view b);

// A value for the formatting verbs %s, %d, %q and %v.
class Deger {
public:
    enum class Tur { metin, sayi, evetHayir, liste, hata };
    Deger(std::string_view m) : tur_(Tur::metin), metin_(m) {}
    Deger(const std::string& m) : tur_(Tur::metin), metin_(m) {}
    Deger(const char* m) : tur_(Tur::metin), metin_(m) {}
    Deger(int s) : tur_(Tur::sayi), sayi_(s) {}
    Deger(long s) : tur_(Tur::sayi), sayi_(s) {}
    Deger(long long s) : tur_(Tur::sayi), sayi_(s) {}
    Deger(unsigned s) : tur_(Tur::sayi), sayi_(s) {}
    Deger(unsigned long s) : tur_(Tur::sayi), sayi_(static_cast<long long>(s)) {}
    Deger(unsigned long long s) : tur_(Tur::sayi), sayi_(static_cast<long long>(s)) {}
    Deger(bool b) : tur_(Tur::evetHayir), sayi_(b) {}
    Deger(const std::vector<std::string>& l) : tur_(Tur::liste), liste_(&l) {}
    Deger(const Hata& h) : tur_(Tur::hata), metin_(h.metin) {}

    void yaz(std::string& cikti, char fiil) const;

private:
    Tur tur_;
    std::string_view metin_;
    long long sayi_ = 0;
    const std::vector<std::string>* liste_ = nullptr;
};

// Go-style quoting: double quotes around the text, backslash escapes for '"', '\\'
// and every character that is not printable; printable non-ASCII passes unchanged.
std::string tirnakla(std::string_view metin);

std::string bicimle(std::string_view bicim, std::initializer_list<Deger> degerler);

}  // namespace vornik

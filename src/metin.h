// Text handling: UTF-8 inside the program, UTF-16 only at the Windows boundary,
// Windows' rule for names and Unicode's case rules, and the log's formatting verbs.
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

// The upper case of one UTF-16 code unit by Windows' own table, the one NTFS keeps
// in each volume ($UpCase; surrogates and unmapped units stay as they are);
// Unicode's simple lower-casing, and the printable test (letters, marks, numbers,
// punctuation, symbols and the ASCII blank).
char16_t buyukHarf(char16_t c);
char32_t kucukHarf(char32_t c);
bool yazdirilabilirMi(char32_t c);
bool boslukMu(char32_t c);

// The text without white space at either end.
std::string_view bosluklariKirp(std::string_view metin);

std::string kucukHarfle(std::string_view metin);

// Windows' rule for file and folder names, the one comparison the installer makes
// of names: ordinal over the UTF-16 form (as utf16ya gives it), each code unit
// upper-cased by buyukHarf, no locale, as NTFS and CompareStringOrdinal with
// ignore-case compare. "i" and "I" are one letter; "ı" and "İ" are two others.
// adAnahtari gives the form two names share exactly when they are the same name
// (UTF-8 again).
std::string adAnahtari(std::string_view ad);
bool adlarAyniMi(std::string_view a, std::string_view b);

// Whether a text is an ASCII word (a switch, a process name) under Unicode's
// simple case folding: ASCII letters without regard to case, "ſ" for s and the
// Kelvin sign for k; every other code point only as itself.
bool kelimeyleAyniMi(std::string_view metin, std::string_view kelime);

// A value for the formatting verbs %s, %d, %q and %v. It refers to the text it
// is given, so a temporary string or error is refused: name it first.
class Deger {
public:
    enum class Tur { metin, sayi, evetHayir, liste, hata };
    Deger(std::string_view m) : tur_(Tur::metin), metin_(m) {}
    Deger(const std::string& m) : tur_(Tur::metin), metin_(m) {}
    Deger(std::string&&) = delete;
    Deger(const char* m) : tur_(Tur::metin), metin_(m) {}
    Deger(int s) : Deger(static_cast<long long>(s)) {}
    Deger(long s) : Deger(static_cast<long long>(s)) {}
    Deger(long long s)
        : tur_(Tur::sayi), sayi_(s < 0 ? 0ULL - static_cast<unsigned long long>(s) : s), eksi_(s < 0) {}
    Deger(unsigned s) : tur_(Tur::sayi), sayi_(s) {}
    Deger(unsigned long s) : tur_(Tur::sayi), sayi_(s) {}
    Deger(unsigned long long s) : tur_(Tur::sayi), sayi_(s) {}
    Deger(bool b) : tur_(Tur::evetHayir), sayi_(b) {}
    Deger(const std::vector<std::string>& l) : tur_(Tur::liste), liste_(&l) {}
    Deger(std::vector<std::string>&&) = delete;
    Deger(const Hata& h) : tur_(Tur::hata), metin_(h.metin) {}
    Deger(Hata&&) = delete;

    void yaz(std::string& cikti, char fiil) const;

private:
    Tur tur_;
    std::string_view metin_;
    unsigned long long sayi_ = 0;  // the magnitude; eksi_ gives the sign
    bool eksi_ = false;
    const std::vector<std::string>* liste_ = nullptr;
};

// Go-style quoting: double quotes around the text, backslash escapes for '"', '\\'
// and every character that is not printable; printable non-ASCII passes unchanged.
std::string tirnakla(std::string_view metin);

std::string bicimle(std::string_view bicim, std::initializer_list<Deger> degerler);

}  // namespace vornik

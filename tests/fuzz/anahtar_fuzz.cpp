// Switch parsing against a reference: each switch is recognised under Unicode's
// simple case folding wherever it stands, /LOG= takes the last value (its quotes taken off),
// and anything else changes nothing.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kurulum.h"
#include "metin.h"
#include "sahte_sistem.h"

using namespace vornik;

namespace {

void kontrol(bool dogru, const char* ne, const std::vector<std::string>& a) {
    if (dogru) return;
    std::fprintf(stderr, "%s:", ne);
    for (const std::string& s : a) std::fprintf(stderr, " \"%s\"", s.c_str());
    std::fprintf(stderr, "\n");
    std::abort();
}

// Unicode's simple case folding, written out for ASCII words: a code point that
// CaseFolding.txt (C and S) folds to an ASCII letter is that letter's other case,
// U+017F or U+212A.
std::u32string katla(const std::string& a) {
    std::u32string k;
    for (size_t i = 0; i < a.size();) {
        const KodNoktasi n = kodNoktasiOku(a, i);
        i += n.uzunluk;
        char32_t c = n.gecerli ? n.deger : 0xFFFD;
        if (c < 0x80) c = static_cast<char32_t>(std::tolower(static_cast<int>(c)));
        if (c == 0x017F) c = 's';
        if (c == 0x212A) c = 'k';
        k += c;
    }
    return k;
}

bool biri(const std::string& a, std::initializer_list<const char*> anahtarlar) {
    for (const char* s : anahtarlar) {
        if (katla(a) == katla(s)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    std::vector<std::string> argumanlar(1);
    for (size_t i = 0; i < boyut; ++i) {
        if (veri[i] == 0) {
            argumanlar.emplace_back();
        } else {
            argumanlar.back() += static_cast<char>(veri[i]);
        }
    }
    SahteSistem os;
    const PayloadAgaci payload({{"payload", true, nullptr, 0}});
    const Ayarlar ayar{"Vornik Rudir", "Vornik Rudir", "VornikRudir", "1.4.0", "Orvant", ""};
    Kurulum k(os, ayar, payload);
    k.anahtarlariTara(argumanlar);

    bool sessiz = false, yardim = false, kaldir = false, yukselt = false, msi = false;
    std::string log;
    std::optional<KayitKoku> kopya;
    for (const std::string& a : argumanlar) {
        sessiz = sessiz || biri(a, {"/sessiz", "/s", "/silent", "/verysilent", "/quiet"});
        yardim = yardim || biri(a, {"/?", "/h", "/help"});
        kaldir = kaldir || biri(a, {"/kaldir"});
        yukselt = yukselt || biri(a, {"/yukselt"});
        msi = msi || biri(a, {"/msi"});
        if (a == "/kopyayiSil=makine") kopya = KayitKoku::makine;
        if (a == "/kopyayiSil=kullanici") kopya = KayitKoku::kullanici;
        if (a.size() > 5 && katla(a.substr(0, 5)) == U"/log=") {
            log = a.substr(5);
            if (log.size() >= 2 && log.front() == '"' && log.back() == '"') log = log.substr(1, log.size() - 2);
        }
    }
    kontrol(k.sessiz == sessiz && k.yardim == yardim && k.kaldir == kaldir && k.yukseltilmis == yukselt &&
                k.msi == msi && k.kopyaSilmeKapsami == kopya && k.logAnahtari == log,
            "switches", argumanlar);
    return 0;
}

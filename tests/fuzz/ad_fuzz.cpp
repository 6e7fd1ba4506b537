// The name comparison against a reference: two UTF-16 names are one when their
// code units are equal through Windows' upper-case table, as the build read it
// from a volume that mkntfs formats (windows_buyuk_harf.bin).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "metin.h"

using namespace vornik;

namespace {

struct Tablo {
    std::vector<char16_t> buyuk = std::vector<char16_t>(0x10000);
    std::vector<std::vector<char16_t>> kaynaklar = std::vector<std::vector<char16_t>>(0x10000);  // units mapping to each
    Tablo() {
        std::ifstream f(KURULUM_BUYUK_HARF_TABLOSU, std::ios::binary);
        for (char16_t& b : buyuk) {
            unsigned char c[2];
            if (!f.read(reinterpret_cast<char*>(c), 2)) std::abort();
            b = static_cast<char16_t>(c[0] | c[1] << 8);
        }
        for (uint32_t c = 0; c < 0x10000; ++c) kaynaklar[buyuk[c]].push_back(static_cast<char16_t>(c));
    }
};

const Tablo& tablo() {
    static const Tablo t;
    return t;
}

bool ayniMi(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (tablo().buyuk[a[i]] != tablo().buyuk[b[i]]) return false;
    }
    return true;
}

void kontrol(const std::string& a, const std::string& b, bool beklenen) {
    if (adlarAyniMi(a, b) == beklenen && (adAnahtari(a) == adAnahtari(b)) == beklenen) return;
    std::fprintf(stderr, "adlarAyniMi(\"%s\", \"%s\") should be %d\n", a.c_str(), b.c_str(), beklenen);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    // Units of the first name, each with a byte choosing the other name's unit:
    // the same, another unit of the same upper case, or one of its own.
    std::u16string a, b;
    for (size_t i = 0; i + 2 < boyut; i += 3) {
        const char16_t u = static_cast<char16_t>(veri[i] | veri[i + 1] << 8);
        const uint8_t secim = veri[i + 2];
        a += u;
        const std::vector<char16_t>& es = tablo().kaynaklar[tablo().buyuk[u]];
        if (secim < 0xF0) {
            b += es[secim % es.size()];
        } else if (secim < 0xF8) {
            b += static_cast<char16_t>(u ^ (secim & 0x21));
        } else if (secim < 0xFC) {
            b += static_cast<char16_t>(u + 1);
        }  // else: one unit fewer
    }
    kontrol(utf8e(a), utf8e(b), ayniMi(a, b));
    // Any bytes, as the program might be handed them: the UTF-16 that Windows gets.
    const std::string ham(reinterpret_cast<const char*>(veri), boyut);
    const size_t yari = boyut / 2;
    kontrol(ham.substr(0, yari), ham.substr(yari), ayniMi(utf16ya(ham.substr(0, yari)), utf16ya(ham.substr(yari))));
    return 0;
}

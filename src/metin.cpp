#include "metin.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vornik {

namespace {

// The code points bas, bas + adim, ... up to son map to ilkKarsilik,
// ilkKarsilik + adim, ...
struct HarfDizisi {
    char32_t bas;
    char32_t son;
    char32_t adim;
    char32_t ilkKarsilik;
};

// The code points ilk to son, both included.
struct Aralik {
    char32_t ilk;
    char32_t son;
};

#include "unicode_veri.inc"

template <size_t N>
char32_t esle(const HarfDizisi (&tablo)[N], char32_t c) {
    auto it = std::upper_bound(std::begin(tablo), std::end(tablo), c,
                               [](char32_t d, const HarfDizisi& e) { return d < e.bas; });
    if (it == std::begin(tablo)) return c;
    const HarfDizisi& e = *std::prev(it);
    if (c > e.son || (c - e.bas) % e.adim != 0) return c;
    return e.ilkKarsilik + (c - e.bas);
}

// Whether c lies in one of the ranges of a sorted table.
template <size_t N>
bool araliktaMi(const Aralik (&tablo)[N], char32_t c) {
    auto it = std::upper_bound(std::begin(tablo), std::end(tablo), c,
                               [](char32_t d, const Aralik& a) { return d < a.ilk; });
    return it != std::begin(tablo) && c <= std::prev(it)->son;
}

bool devamBaytiMi(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

void onaltilik(std::string& cikti, unsigned deger, int basamak) {
    static constexpr char rakamlar[] = "0123456789abcdef";
    for (int i = basamak - 1; i >= 0; --i) cikti += rakamlar[(deger >> (4 * i)) & 0xF];
}

}  // namespace

KodNoktasi kodNoktasiOku(std::string_view m, size_t i) {
    const KodNoktasi gecersiz{static_cast<unsigned char>(m[i]), 1, false};
    const auto b0 = static_cast<unsigned char>(m[i]);
    if (b0 < 0x80) return {b0, 1, true};
    int uzunluk;
    char32_t deger;
    char32_t enAz;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        uzunluk = 2, deger = b0 & 0x1F, enAz = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        uzunluk = 3, deger = b0 & 0x0F, enAz = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        uzunluk = 4, deger = b0 & 0x07, enAz = 0x10000;
    } else {
        return gecersiz;
    }
    if (i + uzunluk > m.size()) return gecersiz;
    for (int k = 1; k < uzunluk; ++k) {
        const auto b = static_cast<unsigned char>(m[i + k]);
        if (!devamBaytiMi(b)) return gecersiz;
        deger = (deger << 6) | (b & 0x3F);
    }
    if (deger < enAz || deger > 0x10FFFF) return gecersiz;
    return {deger, uzunluk, true};
}

void kodNoktasiEkle(std::string& h, char32_t c) {
    if (c < 0x80) {
        h += static_cast<char>(c);
    } else if (c < 0x800) {
        h += static_cast<char>(0xC0 | (c >> 6));
        h += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        h += static_cast<char>(0xE0 | (c >> 12));
        h += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        h += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        h += static_cast<char>(0xF0 | (c >> 18));
        h += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        h += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        h += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// The UTF-16 code units of a UTF-8 text one at a time, as utf16ya gives them.
class Utf16Birimleri {
public:
    explicit Utf16Birimleri(std::string_view m) : m_(m) {}
    bool bittiMi() const { return i_ == m_.size() && !ikinci_; }
    char16_t sonraki() {
        if (ikinci_) return std::exchange(ikinci_, u'\0');
        const KodNoktasi k = kodNoktasiOku(m_, i_);
        i_ += k.uzunluk;
        if (!k.gecerli) return u'\uFFFD';
        if (k.deger < 0x10000) return static_cast<char16_t>(k.deger);
        const char32_t v = k.deger - 0x10000;
        ikinci_ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        return static_cast<char16_t>(0xD800 + (v >> 10));
    }

private:
    std::string_view m_;
    size_t i_ = 0;
    char16_t ikinci_ = 0;  // the low surrogate still to come
};

}  // namespace

std::u16string utf16ya(std::string_view m) {
    std::u16string s;
    s.reserve(m.size());
    for (Utf16Birimleri b(m); !b.bittiMi();) s += b.sonraki();
    return s;
}

std::string utf8e(std::u16string_view s) {
    std::string m;
    m.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        kodNoktasiEkle(m, c);
    }
    return m;
}

char16_t buyukHarf(char16_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 0x20) : c;
    return static_cast<char16_t>(esle(buyukHarfTablosu, c));
}

char32_t kucukHarf(char32_t c) {
    return esle(kucukHarfTablosu, c);
}

bool yazdirilabilirMi(char32_t c) {
    return araliktaMi(yazdirilabilirAraliklari, c);
}

bool boslukMu(char32_t c) {
    return araliktaMi(boslukAraliklari, c);
}

std::string_view bosluklariKirp(std::string_view m) {
    size_t bas = 0;
    while (bas < m.size()) {
        const KodNoktasi k = kodNoktasiOku(m, bas);
        if (!k.gecerli || !boslukMu(k.deger)) break;
        bas += k.uzunluk;
    }
    size_t son = m.size();
    while (son > bas) {
        size_t i = son - 1;
        while (i > bas && devamBaytiMi(static_cast<unsigned char>(m[i]))) --i;
        const KodNoktasi k = kodNoktasiOku(m, i);
        if (!k.gecerli || i + k.uzunluk != son || !boslukMu(k.deger)) break;
        son = i;
    }
    return m.substr(bas, son - bas);
}

std::string kucukHarfle(std::string_view m) {
    std::string h;
    h.reserve(m.size());
    for (size_t i = 0; i < m.size();) {
        const KodNoktasi k = kodNoktasiOku(m, i);
        if (k.gecerli) {
            kodNoktasiEkle(h, kucukHarf(k.deger));
        } else {
            h += m[i];
        }
        i += k.uzunluk;
    }
    return h;
}

std::string adAnahtari(std::string_view ad) {
    std::u16string s;
    s.reserve(ad.size());
    for (Utf16Birimleri b(ad); !b.bittiMi();) s += buyukHarf(b.sonraki());
    return utf8e(s);
}

bool adlarAyniMi(std::string_view a, std::string_view b) {
    Utf16Birimleri x(a), y(b);
    while (!x.bittiMi() && !y.bittiMi()) {
        if (buyukHarf(x.sonraki()) != buyukHarf(y.sonraki())) return false;
    }
    return x.bittiMi() && y.bittiMi();
}

bool kelimeyleAyniMi(std::string_view metin, std::string_view kelime) {
    // Unicode's simple case folding (CaseFolding.txt, C and S) gives an ASCII letter
    // from ASCII letters and from these two alone.
    const auto katla = [](char32_t c) -> char32_t {
        if (c >= 'A' && c <= 'Z') return c + 0x20;
        if (c == 0x017F) return 's';  // ſ, the long s
        if (c == 0x212A) return 'k';  // the Kelvin sign
        return c;
    };
    size_t i = 0;
    for (const char k : kelime) {
        if (i == metin.size()) return false;
        const KodNoktasi n = kodNoktasiOku(metin, i);
        if (!n.gecerli || katla(n.deger) != katla(static_cast<unsigned char>(k))) return false;
        i += n.uzunluk;
    }
    return i == metin.size();
}

std::string tirnakla(std::string_view m) {
    std::string h = "\"";
    for (size_t i = 0; i < m.size();) {
        const KodNoktasi k = kodNoktasiOku(m, i);
        const bool vekil = k.deger >= 0xD800 && k.deger <= 0xDFFF;
        if (!k.gecerli || vekil) {
            // Bytes that are not valid UTF-8 are shown one by one.
            for (int n = 0; n < k.uzunluk; ++n) {
                h += "\\x";
                onaltilik(h, static_cast<unsigned char>(m[i + n]), 2);
            }
            i += k.uzunluk;
            continue;
        }
        const char32_t c = k.deger;
        i += k.uzunluk;
        if (c == '"' || c == '\\') {
            h += '\\';
            h += static_cast<char>(c);
        } else if (yazdirilabilirMi(c)) {
            kodNoktasiEkle(h, c);
        } else if (c == '\a') {
            h += "\\a";
        } else if (c == '\b') {
            h += "\\b";
        } else if (c == '\f') {
            h += "\\f";
        } else if (c == '\n') {
            h += "\\n";
        } else if (c == '\r') {
            h += "\\r";
        } else if (c == '\t') {
            h += "\\t";
        } else if (c == '\v') {
            h += "\\v";
        } else if (c < 0x20 || c == 0x7F) {
            h += "\\x";
            onaltilik(h, c, 2);
        } else if (c < 0x10000) {
            h += "\\u";
            onaltilik(h, c, 4);
        } else {
            h += "\\U";
            onaltilik(h, c, 8);
        }
    }
    h += '"';
    return h;
}

void Deger::yaz(std::string& c, char fiil) const {
    switch (tur_) {
        case Tur::metin:
        case Tur::hata:
            c += fiil == 'q' ? tirnakla(metin_) : std::string(metin_);
            return;
        case Tur::sayi: {
            // Digits from the last, without the library's to_string.
            char rakamlar[24];
            char* son = std::end(rakamlar);
            char* p = son;
            unsigned long long n = sayi_;
            do {
                *--p = static_cast<char>('0' + n % 10);
            } while (n /= 10);
            if (eksi_) *--p = '-';
            c.append(p, son);
            return;
        }
        case Tur::evetHayir:
            c += sayi_ ? "true" : "false";
            return;
        case Tur::liste:
            c += '[';
            for (size_t i = 0; i < liste_->size(); ++i) {
                if (i) c += ' ';
                c += fiil == 'q' ? tirnakla((*liste_)[i]) : (*liste_)[i];
            }
            c += ']';
            return;
    }
}

std::string bicimle(std::string_view bicim, std::initializer_list<Deger> degerler) {
    std::string c;
    auto sonraki = degerler.begin();
    for (size_t i = 0; i < bicim.size(); ++i) {
        if (bicim[i] != '%' || i + 1 == bicim.size()) {
            c += bicim[i];
            continue;
        }
        const char fiil = bicim[++i];
        if (fiil == '%') {
            c += '%';
        } else if (sonraki == degerler.end()) {
            c += "%!";
            c += fiil;
            c += "(MISSING)";
        } else {
            (sonraki++)->yaz(c, fiil);
        }
    }
    return c;
}

}  // namespace vornik

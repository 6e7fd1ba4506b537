#include "payload.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "metin.h"

namespace vornik {

namespace {

// Walk order: compares paths element by element, which is byte order with "/"
// counted below every other byte.
bool gezintiSirasindaMi(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i] == '/' ? 0 : a[i]);
        const auto y = static_cast<unsigned char>(b[i] == '/' ? 0 : b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string_view adi(std::string_view yol) {
    return yol.substr(yol.rfind('/') + 1);
}

// v's first n bytes, least significant first.
void kucukUctan(unsigned char* b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(v >> 8 * i);
}

// A text as the check values read it: its length in 4 bytes, then its bytes.
uint32_t saglamayaEkle(uint32_t onceki, std::string_view m) {
    unsigned char uzunluk[4];
    kucukUctan(uzunluk, m.size(), 4);
    return crc32(crc32(onceki, uzunluk, 4), m.data(), m.size());
}

}  // namespace

uint32_t crc32(uint32_t onceki, const void* veri, size_t boyut) {
    static_assert(std::endian::native == std::endian::little);
    // Slicing by 8: eight tables of 256 values, built at first use on the heap (for
    // the rest of the process) rather than stored in the executable.
    static uint32_t(*tablo)[256] = nullptr;
    if (!tablo) {
        tablo = new uint32_t[8][256];
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
            tablo[0][i] = c;
        }
        for (int t = 1; t < 8; ++t) {
            for (uint32_t i = 0; i < 256; ++i) tablo[t][i] = (tablo[t - 1][i] >> 8) ^ tablo[0][tablo[t - 1][i] & 0xFF];
        }
    }
    const auto* p = static_cast<const unsigned char*>(veri);
    uint32_t c = ~onceki;
    for (; boyut >= 8; boyut -= 8, p += 8) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + 4, 4);
        a ^= c;
        c = tablo[7][a & 0xFF] ^ tablo[6][a >> 8 & 0xFF] ^ tablo[5][a >> 16 & 0xFF] ^ tablo[4][a >> 24] ^
            tablo[3][b & 0xFF] ^ tablo[2][b >> 8 & 0xFF] ^ tablo[1][b >> 16 & 0xFF] ^ tablo[0][b >> 24];
    }
    for (; boyut > 0; --boyut) c = tablo[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

PayloadAgaci::PayloadAgaci(std::vector<PayloadGirdisi> girdiler, const Ayarlar& ayar)
    : sahipGirdiler_(std::move(girdiler)) {
    std::sort(sahipGirdiler_.begin(), sahipGirdiler_.end(),
              [](const PayloadGirdisi& a, const PayloadGirdisi& b) { return gezintiSirasindaMi(a.yol, b.yol); });
    sahipSira_.resize(sahipGirdiler_.size());
    for (uint32_t i = 0; i < sahipSira_.size(); ++i) sahipSira_[i] = i;
    std::sort(sahipSira_.begin(), sahipSira_.end(),
              [this](uint32_t a, uint32_t b) { return sahipGirdiler_[a].yol < sahipGirdiler_[b].yol; });
    girdiler_ = sahipGirdiler_;
    sirali_ = sahipSira_;
    std::string_view yer;
    hesapla(ayar, true, saglama_, yer);
}

const char* PayloadAgaci::hesapla(const Ayarlar& ayar, bool icerikler, Saglama& s, std::string_view& yer) const {
    // A damaged address or length is refused before anything is read through it.
    const auto a = reinterpret_cast<uintptr_t>(alanBas_), z = reinterpret_cast<uintptr_t>(alanSon_) - a;
    const auto alanda = [&](const void* p, size_t adet, size_t birim) {
        const auto b = reinterpret_cast<uintptr_t>(p);
        return !alanBas_ || (b >= a && adet <= z / birim && b - a <= z - adet * birim);
    };
    if (!alanda(girdiler_.data(), girdiler_.size(), sizeof(PayloadGirdisi)) ||
        !alanda(sirali_.data(), sirali_.size(), sizeof(uint32_t))) {
        return "adres";
    }
    for (const PayloadGirdisi& g : girdiler_) {
        if (!alanda(g.yol.data(), g.yol.size(), 1) || (g.veri && !alanda(g.veri, g.boyut, 1))) return "adres";
    }
    const size_t n = girdiler_.size();
    if (n == 0 || sirali_.size() != n || girdiler_[0].yol != std::string_view("payload") || !girdiler_[0].klasor) {
        return "sayılar";
    }
    // The content met so far whose bytes lie furthest on (ties: the longest; an
    // empty file's bytes lie where the next content's begin). The build lays the
    // contents out in the order of their first files, so a file beyond it brings a
    // new one; any other is looked for among the files before it.
    PayloadGirdisi son;
    for (size_t i = 0; i < n; ++i) {
        const PayloadGirdisi& g = girdiler_[i];
        yer = g.yol;
        if (i > 0 && !gezintiSirasindaMi(girdiler_[i - 1].yol, g.yol)) return "gezinti sırası";
        if (sirali_[i] >= n) return "yol sırası";
        yer = girdiler_[sirali_[i]].yol;
        if (i > 0 && girdiler_[sirali_[i - 1]].yol.compare(yer) >= 0) return "yol sırası";
        yer = g.yol;
        if (g.klasor ? g.veri || g.boyut : !g.veri && g.boyut) return "boyut";
        size_t ilk = i;  // the first file with these bytes
        if (!g.klasor) {
            if (std::less<>()(son.veri, g.veri) || (son.veri == g.veri && son.boyut < g.boyut)) {
                son = g;
            } else {
                for (ilk = 0; ilk < i; ++ilk) {
                    const PayloadGirdisi& o = girdiler_[ilk];
                    if (!o.klasor && o.veri == g.veri && o.boyut == g.boyut) break;
                }
            }
            if (ilk == i && icerikler) s.icerik = crc32(s.icerik, g.veri, g.boyut);
        }
        unsigned char kayit[13] = {g.klasor};
        kucukUctan(kayit + 1, g.boyut, 8);
        kucukUctan(kayit + 9, ilk, 4);
        s.dizin = crc32(saglamayaEkle(s.dizin, g.yol), kayit, sizeof kayit);
    }
    for (std::string_view a : {ayar.dagitim, ayar.urun, ayar.eski, ayar.surum, ayar.sirket, ayar.msiYukseltmeKodu}) {
        s.dizin = saglamayaEkle(s.dizin, a);
    }
    return nullptr;
}

Hata PayloadAgaci::denetle(const Ayarlar& ayar, bool icerikler) const {
    Saglama s;
    std::string_view yer = "payload";
    const char* sorun = hesapla(ayar, icerikler, s, yer);
    if (!sorun) {
        sorun = "sağlama değeri";
        if (s.dizin != saglama_.dizin) {
            yer = "dizin ve ayarlar";
        } else if (icerikler && s.icerik != saglama_.icerik) {
            yer = "dosya içerikleri";
        } else {
            return {};
        }
    }
    return Hata::yeni(bicimle("%s: %s tutmuyor", {yer, sorun}));
}

Hata PayloadAgaci::gez(Ziyaretci ziyaretci) const {
    for (const PayloadGirdisi& g : girdiler_) {
        if (Hata h = ziyaretci(g.yol, adi(g.yol), g.klasor)) return h;
    }
    return {};
}

const PayloadGirdisi* PayloadAgaci::bul(std::string_view yol) const {
    auto it = std::lower_bound(sirali_.begin(), sirali_.end(), yol,
                               [this](uint32_t i, std::string_view y) { return girdiler_[i].yol < y; });
    return it != sirali_.end() && girdiler_[*it].yol == yol ? &girdiler_[*it] : nullptr;
}

Sonuc<std::span<const std::byte>> PayloadAgaci::oku(std::string_view yol) const {
    const PayloadGirdisi* g = bul(yol);
    if (!g) return {{}, Hata::yeni("open " + std::string(yol) + ": file does not exist")};
    if (g->klasor) return {{}, Hata::yeni("read " + std::string(yol) + ": is a directory")};
    return {{reinterpret_cast<const std::byte*>(g->veri), g->boyut}, {}};
}

bool PayloadAgaci::varMi(std::string_view yol) const {
    // The tree's own spelling is found at once; another letter case, which is
    // rare, by going through the entries.
    if (bul(yol)) return true;
    for (const PayloadGirdisi& g : girdiler_) {
        if (adlarAyniMi(g.yol, yol)) return true;
    }
    return false;
}

}  // namespace vornik

#include "payload.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>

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

}  // namespace

uint32_t crc32(uint32_t onceki, const void* veri, size_t boyut) {
    static_assert(std::endian::native == std::endian::little);
    // Slicing by 8: eight tables of 256 values, built at first use in zero-initialised
    // memory rather than stored in the executable.
    static uint32_t tablo[8][256];
    if (!tablo[0][1]) {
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
    saglama_ = hesapla(ayar, true).deger;
}

Sonuc<Saglama> PayloadAgaci::hesapla(const Ayarlar& ayar, bool icerikler) const {
    const size_t n = girdiler_.size();
    if (n == 0 || sirali_.size() != n || girdiler_[0].yol != "payload" || !girdiler_[0].klasor) {
        return {{}, Hata::yeni("dizin: kök ya da girdi sayısı tutarsız")};
    }
    Saglama s;
    auto sayi = [&](uint64_t v, int bayt) {
        unsigned char b[8];
        for (int i = 0; i < bayt; ++i) b[i] = static_cast<unsigned char>(v >> 8 * i);
        s.dizin = crc32(s.dizin, b, bayt);
    };
    auto metin = [&](std::string_view m) {
        sayi(m.size(), 4);
        s.dizin = crc32(s.dizin, m.data(), m.size());
    };
    // The distinct contents met so far, known by where their bytes lie and how many
    // (an empty file's bytes lie where the next content's begin): in that order,
    // with their numbers. The build lays them out in the order of their numbers, so
    // a new one is added at the end.
    struct Icerik {
        const unsigned char* veri;
        size_t boyut;
        uint32_t no;
    };
    std::vector<Icerik> bilinen;
    for (size_t i = 0; i < n; ++i) {
        const PayloadGirdisi& g = girdiler_[i];
        if (i > 0 && !gezintiSirasindaMi(girdiler_[i - 1].yol, g.yol)) {
            return {{}, Hata::yeni("dizin " + std::string(g.yol) + ": gezinti sırası bozuk")};
        }
        if (sirali_[i] >= n || (i > 0 && !(girdiler_[sirali_[i - 1]].yol < girdiler_[sirali_[i]].yol))) {
            return {{}, Hata::yeni("yol dizini: sıralı bir permütasyon değil")};
        }
        if (g.klasor ? g.veri || g.boyut : !g.veri && g.boyut) {
            return {{}, Hata::yeni("dizin " + std::string(g.yol) + ": boyutu tutarsız")};
        }
        uint32_t no = 0;
        if (!g.klasor) {
            const auto it =
                std::lower_bound(bilinen.begin(), bilinen.end(), g, [](const Icerik& a, const PayloadGirdisi& b) {
                    return a.veri != b.veri ? std::less<>()(a.veri, b.veri) : a.boyut < b.boyut;
                });
            if (it != bilinen.end() && it->veri == g.veri && it->boyut == g.boyut) {
                no = it->no;
            } else {
                no = static_cast<uint32_t>(bilinen.size());
                bilinen.insert(it, {g.veri, g.boyut, no});
                if (icerikler) s.icerik = crc32(s.icerik, g.veri, g.boyut);
            }
        }
        metin(g.yol);
        sayi(g.klasor, 1);
        sayi(g.boyut, 8);
        sayi(no, 4);
    }
    for (std::string_view a : {ayar.dagitim, ayar.urun, ayar.eski, ayar.surum, ayar.sirket, ayar.msiYukseltmeKodu}) {
        metin(a);
    }
    return {s, {}};
}

Hata PayloadAgaci::denetle(const Ayarlar& ayar, bool icerikler) const {
    const Sonuc<Saglama> s = hesapla(ayar, icerikler);
    if (s.hata) return s.hata;
    if (s.deger.dizin != saglama_.dizin) return Hata::yeni("dizin ve ayarlar: sağlama değeri tutmuyor");
    if (icerikler && s.deger.icerik != saglama_.icerik) {
        return Hata::yeni("dosya içerikleri: sağlama değeri tutmuyor");
    }
    return {};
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
    return bul(yol) != nullptr;
}

}  // namespace vornik

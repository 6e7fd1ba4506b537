#include "payload.h"

#include <algorithm>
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

}  // namespace

PayloadAgaci::PayloadAgaci(std::vector<PayloadGirdisi> girdiler) : sahipGirdiler_(std::move(girdiler)) {
    std::sort(sahipGirdiler_.begin(), sahipGirdiler_.end(),
              [](const PayloadGirdisi& a, const PayloadGirdisi& b) { return gezintiSirasindaMi(a.yol, b.yol); });
    sahipSira_.resize(sahipGirdiler_.size());
    for (uint32_t i = 0; i < sahipSira_.size(); ++i) sahipSira_[i] = i;
    std::sort(sahipSira_.begin(), sahipSira_.end(),
              [this](uint32_t a, uint32_t b) { return sahipGirdiler_[a].yol < sahipGirdiler_[b].yol; });
    girdiler_ = sahipGirdiler_;
    sirali_ = sahipSira_;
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

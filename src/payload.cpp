#include "payload.h"

#include <algorithm>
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

PayloadAgaci::PayloadAgaci(std::vector<PayloadGirdisi> girdiler) : girdiler_(std::move(girdiler)) {
    std::sort(girdiler_.begin(), girdiler_.end(),
              [](const PayloadGirdisi& a, const PayloadGirdisi& b) { return gezintiSirasindaMi(a.yol, b.yol); });
    sirali_.resize(girdiler_.size());
    for (uint32_t i = 0; i < sirali_.size(); ++i) sirali_[i] = i;
    std::sort(sirali_.begin(), sirali_.end(),
              [this](uint32_t a, uint32_t b) { return girdiler_[a].yol < girdiler_[b].yol; });
}

Hata PayloadAgaci::gez(const Ziyaretci& ziyaretci) const {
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

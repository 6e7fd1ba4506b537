// The add-in files carried inside the executable: a read-only tree rooted at
// "payload", addressed by "/"-separated paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hata.h"

namespace vornik {

struct PayloadGirdisi {
    std::string_view yol;  // "payload", "payload/a.txt", "payload/alt/b.bmp"
    bool klasor = false;
    const unsigned char* veri = nullptr;
    size_t boyut = 0;
};

class PayloadAgaci {
public:
    // The entries may come in any order; the root "payload" must be among them.
    explicit PayloadAgaci(std::vector<PayloadGirdisi> girdiler);
    // Over constant data already in order: the entries in walk order, and their
    // indices in byte order of path. Nothing is done per entry.
    constexpr PayloadAgaci(std::span<const PayloadGirdisi> gezintiSirasi, std::span<const uint32_t> yolSirasi)
        : girdiler_(gezintiSirasi), sirali_(yolSirasi) {}
    PayloadAgaci(const PayloadAgaci&) = delete;
    PayloadAgaci& operator=(const PayloadAgaci&) = delete;

    // Visits the root and then every entry below it, in ascending byte order of
    // names, each directory before its contents. A visitor's error stops the walk.
    using Ziyaretci = IslevBagi<Hata(std::string_view yol, std::string_view ad, bool klasor)>;
    Hata gez(Ziyaretci ziyaretci) const;

    // The bytes of a file, as they lie in the image: no copy is made. The path is
    // the tree's own, byte for byte.
    Sonuc<std::span<const std::byte>> oku(std::string_view yol) const;
    // Whether the tree holds an entry that Windows takes for this path: compared
    // by the name rule (adlarAyniMi), for names found on a disk.
    bool varMi(std::string_view yol) const;

    // The tree built into this executable.
    static const PayloadAgaci& gomulu();

private:
    const PayloadGirdisi* bul(std::string_view yol) const;

    std::vector<PayloadGirdisi> sahipGirdiler_;  // when built from a list: the storage of the views below
    std::vector<uint32_t> sahipSira_;
    std::span<const PayloadGirdisi> girdiler_;  // in walk order
    std::span<const uint32_t> sirali_;          // indices, in byte order of path
};

}  // namespace vornik

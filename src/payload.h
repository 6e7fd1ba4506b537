// The add-in files carried inside the executable: a read-only tree rooted at
// "payload", addressed by "/"-separated paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ayarlar.h"
#include "hata.h"

namespace vornik {

struct PayloadGirdisi {
    std::string_view yol;  // "payload", "payload/a.txt", "payload/alt/b.bmp"
    bool klasor = false;
    const unsigned char* veri = nullptr;
    size_t boyut = 0;
};

// The CRC-32 of IEEE 802.3 (zlib's crc32): onceki is the value of the bytes before.
uint32_t crc32(uint32_t onceki, const void* veri, size_t boyut);

// The check values of an installer's data, computed by the build over a canonical
// form (tools/payload_uret.py): never over the entries as they lie in memory, whose
// pointers move with the image's load address.
//   dizin:  the index and the settings. Each entry in walk order: its path's length
//           (4 bytes), the path, 1 for a folder or 0 (1 byte), its size (8 bytes),
//           and which content it has: the position in walk order of the first file
//           with the same bytes (4 bytes; a folder's own). Then each setting of
//           Ayarlar in order: its length (4 bytes) and its bytes. Little-endian.
//   icerik: every distinct content's bytes once, in the order of their first files.
struct Saglama {
    uint32_t dizin = 0;
    uint32_t icerik = 0;
};

class PayloadAgaci {
public:
    // The entries may come in any order; the root "payload" must be among them.
    // Files with the same bytes share them (the same pointer). Sealed with the
    // check values the build would give these entries with these settings.
    explicit PayloadAgaci(std::vector<PayloadGirdisi> girdiler, const Ayarlar& ayar = {});
    // Over constant data already in order: the entries in walk order, their
    // indices in byte order of path, and the build's check values. Nothing is
    // done per entry.
    // Every address the entries give must lie between alanBas and alanSon (the
    // image's read-only data), with all the bytes it names: a damaged one is
    // refused, not read.
    constexpr PayloadAgaci(std::span<const PayloadGirdisi> gezintiSirasi, std::span<const uint32_t> yolSirasi,
                           Saglama saglama, const unsigned char* alanBas = nullptr,
                           const unsigned char* alanSon = nullptr)
        : girdiler_(gezintiSirasi), sirali_(yolSirasi), saglama_(saglama), alanBas_(alanBas), alanSon_(alanSon) {}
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

    // Checks the index's structure (walk order, the path index a sorted
    // permutation, counts and sizes), then recomputes the check values with the
    // settings the program runs with: the index's and, with icerikler, the
    // contents' too. The error names the check that failed and where:
    // "payload/a.txt: gezinti sırası tutmuyor", "dosya içerikleri: sağlama değeri
    // tutmuyor".
    Hata denetle(const Ayarlar& ayar, bool icerikler) const;
    // The check values the tree was built with.
    Saglama saglama() const { return saglama_; }

private:
    const PayloadGirdisi* bul(std::string_view yol) const;
    // Checks the structure and computes the check values into s (the contents'
    // with icerikler). The check that failed, with yer set to the entry it names,
    // or nullptr.
    const char* hesapla(const Ayarlar& ayar, bool icerikler, Saglama& s, std::string_view& yer) const;

    std::vector<PayloadGirdisi> sahipGirdiler_;  // when built from a list: the storage of the views below
    std::vector<uint32_t> sahipSira_;
    std::span<const PayloadGirdisi> girdiler_;  // in walk order
    std::span<const uint32_t> sirali_;          // indices, in byte order of path
    Saglama saglama_;                           // as computed when built
    const unsigned char* alanBas_ = nullptr;    // where the entries' addresses must lie; none: anywhere
    const unsigned char* alanSon_ = nullptr;
};

}  // namespace vornik

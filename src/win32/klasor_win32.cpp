// Folders held open, on the Win32 side. Every name below a Startup folder is
// opened relative to its folder's handle (NtCreateFile with RootDirectory), as
// itself, and every rename, second name and removal is made through a handle:
// a folder swapped for a link while the installer runs cannot take an operation
// outside. Wine opens the target of a folder link although asked not to; a
// folder opened by name is found in its parent's listing by its file ID (Wine
// lists a link with its target's ID and the reparse attribute), so that Wine
// refuses what Windows refuses.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "../metin.h"
#include "ortak.h"
#include "sistem_win32.h"
#include "tutamac.h"

// Not declared by mingw-w64's headers; in ntdll since Windows NT.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE dosya, HANDLE olay, PIO_APC_ROUTINE apc, PVOID apcBaglami,
                                               PIO_STATUS_BLOCK io, PVOID bilgi, ULONG uzunluk,
                                               FILE_INFORMATION_CLASS sinif, BOOLEAN tekGirdi, PUNICODE_STRING ad,
                                               BOOLEAN bastan);

namespace vornik {

namespace {

// Information classes and flags of NtSetInformationFile that mingw-w64's
// headers lack, with their documented values.
constexpr auto FileRenameSinifi = static_cast<FILE_INFORMATION_CLASS>(10);
constexpr auto FileLinkSinifi = static_cast<FILE_INFORMATION_CLASS>(11);
constexpr auto FileDispositionSinifi = static_cast<FILE_INFORMATION_CLASS>(13);
constexpr auto FileDispositionExSinifi = static_cast<FILE_INFORMATION_CLASS>(64);
constexpr auto FileRenameExSinifi = static_cast<FILE_INFORMATION_CLASS>(65);
constexpr ULONG silDELETE = 0x1, silPOSIX = 0x2, silSALT_OKUNURA_BAKMA = 0x10;
constexpr ULONG adUSTUNE_YAZ = 0x1, adPOSIX = 0x2, adSALT_OKUNURA_BAKMA = 0x40;
constexpr DWORD ERROR_GUVENILMEYEN_BAGLANTI = 448;  // ERROR_UNTRUSTED_MOUNT_POINT
// NTSTATUS values (ntstatus.h clashes with windows.h).
constexpr NTSTATUS durumPAYLASIM = static_cast<NTSTATUS>(0xC0000043L);     // STATUS_SHARING_VIOLATION
constexpr NTSTATUS durumSILINEMEZ = static_cast<NTSTATUS>(0xC0000121L);    // STATUS_CANNOT_DELETE
constexpr NTSTATUS durumUYGULANMADI = static_cast<NTSTATUS>(0xC0000002L);  // STATUS_NOT_IMPLEMENTED

constexpr ACCESS_MASK klasorErisimi = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

// FILE_RENAME_INFORMATION and FILE_LINK_INFORMATION, which share this layout.
struct AdBilgisi {
    ULONG bayraklar;  // ReplaceIfExists in the older form
    HANDLE kok;
    ULONG uzunluk;
    WCHAR ad[1];
};

// Whether a call failed because the file system or Windows does not know the Ex
// form of rename or delete (Windows 10 1709 and later, not on every file system).
bool exDesteklenmez(NTSTATUS st) {
    return st == static_cast<NTSTATUS>(0xC000000DL)      // STATUS_INVALID_PARAMETER
           || st == durumUYGULANMADI                     //
           || st == static_cast<NTSTATUS>(0xC00000BBL)   // STATUS_NOT_SUPPORTED
           || st == static_cast<NTSTATUS>(0xC0000003L);  // STATUS_INVALID_INFO_CLASS
}
std::vector<std::byte> okumaTamponu;  // for comparing files, made at first use

// A folder's entries as NtQueryDirectoryFile gives them with their file IDs,
// without short names, which Wine makes up for every entry at some cost.
NTSTATUS dizinOku(HANDLE klasor, std::vector<std::byte>& tampon, bool bastan) {
    IO_STATUS_BLOCK io{};
    return NtQueryDirectoryFile(klasor, nullptr, nullptr, nullptr, &io, tampon.data(),
                                static_cast<ULONG>(tampon.size()), FileIdFullDirectoryInformation, FALSE, nullptr,
                                bastan);
}
constexpr NTSTATUS durumBASKA_YOK = static_cast<NTSTATUS>(0x80000006L);  // STATUS_NO_MORE_FILES
constexpr NTSTATUS durumHIC_YOK = static_cast<NTSTATUS>(0xC000000FL);    // STATUS_NO_SUCH_FILE

struct Kimlik {
    uint64_t no = 0;
    DWORD nitelik = 0;
    bool tamam = false;
};
Kimlik kimligi(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION b;
    if (!GetFileInformationByHandle(h, &b)) return {};
    return {(static_cast<uint64_t>(b.nFileIndexHigh) << 32) | b.nFileIndexLow, b.dwFileAttributes, true};
}

// What stands at an opened handle: a link (as itself), checked on the handle.
bool tutamacBagMi(HANDLE h) {
    FILE_ATTRIBUTE_TAG_INFO t;
    return GetFileInformationByHandleEx(h, FileAttributeTagInfo, &t, sizeof t) && bagMi(t.FileAttributes, t.ReparseTag);
}

// Writes the attributes of the file h holds (opened with any access) through a
// handle opened again for that alone.
bool nitelikYaz(HANDLE h, DWORD nitelik) {
    Tutamac y(ReOpenFile(h, FILE_WRITE_ATTRIBUTES, paylasimHepsi, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS));
    FILE_BASIC_INFO temel{};
    temel.FileAttributes = nitelik ? nitelik : FILE_ATTRIBUTE_NORMAL;
    return y && SetFileInformationByHandle(y.get(), FileBasicInfo, &temel, sizeof temel);
}

// Clears the read-only attribute of the file h holds (opened with
// FILE_READ_ATTRIBUTES) where the file has no other name, whose attribute would
// change with it, than the one given to the file bizim: the attributes it had,
// or 0 when it was left as it was.
DWORD saltOkunuruKaldir(HANDLE h, uint64_t bizim = 0) {
    BY_HANDLE_FILE_INFORMATION b;
    if (!GetFileInformationByHandle(h, &b)) return 0;
    const bool ikinci = ((static_cast<uint64_t>(b.nFileIndexHigh) << 32) | b.nFileIndexLow) == bizim;
    if (!(b.dwFileAttributes & FILE_ATTRIBUTE_READONLY) || b.nNumberOfLinks != 1u + ikinci ||
        !nitelikYaz(h, b.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY)) {
        return 0;
    }
    return b.dwFileAttributes;
}

NTSTATUS adVer(HANDLE h, HANDLE kok, std::wstring_view ad, FILE_INFORMATION_CLASS sinif, ULONG bayraklar) {
    // The I/O manager refuses a buffer shorter than the structure itself, which a
    // one-character name would give.
    std::vector<std::byte> tampon(std::max(sizeof(AdBilgisi), offsetof(AdBilgisi, ad) + ad.size() * sizeof(wchar_t)));
    auto* b = reinterpret_cast<AdBilgisi*>(tampon.data());
    b->bayraklar = bayraklar;
    b->kok = kok;
    b->uzunluk = static_cast<ULONG>(ad.size() * sizeof(wchar_t));
    std::memcpy(b->ad, ad.data(), b->uzunluk);
    IO_STATUS_BLOCK io;
    return NtSetInformationFile(h, &io, b, static_cast<ULONG>(tampon.size()), sinif);
}

}  // namespace

class Win32Klasor final : public Klasor {
public:
    Win32Klasor(Tutamac t, std::string yol) : Klasor(std::move(yol)), t_(std::move(t)) {}
    // A folder opened inside ust: on the same volume (a mount point is a link, and
    // refused), it knows what ust learnt of the information classes there, and
    // holds the folder the whole tree was opened from.
    Win32Klasor(Tutamac t, std::string yol, const Win32Klasor& ust)
        : Klasor(std::move(yol)), t_(std::move(t)), renameExYok_(ust.renameExYok_), silExYok_(ust.silExYok_) {
        HANDLE d = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), ust.dis_ ? ust.dis_.get() : ust.t_.get(), GetCurrentProcess(), &d, 0,
                            FALSE, DUPLICATE_SAME_ACCESS)) {
            dis_ = Tutamac(d);
        }
    }

    // Read from the handle; the folders and links it shows are remembered with
    // their file IDs, for what is opened by name afterwards.
    Sonuc<std::vector<Girdi>> listele() override {
        Sonuc<std::vector<Girdi>> s;
        bilinen_.clear();
        std::vector<std::byte> tampon(1 << 16);
        for (bool bastan = true;; bastan = false) {
            const NTSTATUS st = dizinOku(t_.get(), tampon, bastan);
            if (st == durumBASKA_YOK || st == durumHIC_YOK) return s;  // the latter: not even "." and ".."
            if (st < 0) {
                s.hata = ntHatasi("readdir", yol(), st);
                return s;
            }
            for (size_t konum = 0;;) {
                const auto& g = *reinterpret_cast<const FILE_ID_FULL_DIR_INFORMATION*>(tampon.data() + konum);
                const std::wstring_view ad(g.FileName, g.FileNameLength / sizeof(wchar_t));
                if (ad != L"." && ad != L"..") {
                    const bool bag = bagMi(g.FileAttributes, g.EaSize);
                    const bool klasor = (g.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !bag;
                    s.deger.push_back(
                        {dar(ad.data(), ad.size()), klasor, bag, static_cast<uint64_t>(g.EndOfFile.QuadPart)});
                    if (klasor || bag) {
                        bilinen_.push_back({s.deger.back().ad, static_cast<uint64_t>(g.FileId.QuadPart), bag});
                    }
                }
                if (g.NextEntryOffset == 0) break;
                konum += g.NextEntryOffset;
            }
        }
    }

    Sonuc<std::unique_ptr<Klasor>> klasorAc(std::string_view ad) override { return klasorAc(ad, false); }

    // With baglantiIzle (on the way to a Startup folder, where Windows is
    // confirmed to refuse junctions made without administrator rights), a
    // junction or a volume mounted in a folder is followed as far as Windows
    // lets; a symbolic link never. The junction is held, not to be removed or
    // renamed, while its name is opened again through it.
    Sonuc<std::unique_ptr<Klasor>> klasorAc(std::string_view ad, bool baglantiIzle) {
        HANDLE h = nullptr;
        const ULONG paylasim = baglantiIzle ? FILE_SHARE_READ | FILE_SHARE_WRITE : paylasimHepsi;
        if (Hata e = ac(ad, "open", klasorErisimi, FILE_OPEN, FILE_DIRECTORY_FILE, &h, paylasim)) return {nullptr, e};
        Tutamac t(h);
        FILE_ATTRIBUTE_TAG_INFO etiket;
        if (baglantiIzle && GetFileInformationByHandleEx(t.get(), FileAttributeTagInfo, &etiket, sizeof etiket) &&
            (etiket.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && etiket.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT) {
            if (Hata e = ac(ad, "open", klasorErisimi, FILE_OPEN, FILE_DIRECTORY_FILE, &h, paylasimHepsi, true)) {
                return {nullptr, e};
            }
            Tutamac baglanti(h);
            std::swap(t, baglanti);  // the junction's handle closes last
        } else if (!klasorMu(t.get())) {
            return {nullptr, bagHatasi("open", altYol(ad))};
        }
        return {std::make_unique<Win32Klasor>(std::move(t), altYol(ad), *this), {}};
    }

    Sonuc<std::unique_ptr<Klasor>> klasorYap(std::string_view ad) override {
        HANDLE h = nullptr;
        if (Hata e = ac(ad, "mkdir", klasorErisimi, FILE_CREATE, FILE_DIRECTORY_FILE, &h)) return {nullptr, e};
        return {std::make_unique<Win32Klasor>(Tutamac(h), altYol(ad), *this), {}};
    }

    Hata yeniDosyaYaz(std::string_view ad, std::span<const std::byte> veri) override {
        HANDLE h = nullptr;
        if (Hata e = ac(ad, "open", FILE_GENERIC_WRITE, FILE_CREATE, FILE_NON_DIRECTORY_FILE, &h, 0)) return e;
        Tutamac dosya(h);
        if (Hata e = hepsiniYaz(dosya.get(), altYol(ad), veri.data(), veri.size())) return e;
        // Kept open, shared with nobody, for the flush: a scanner that opens the
        // file once its writer closes it, without sharing writes, could refuse a
        // handle opened again by name.
        yazilanlar_.push_back({std::string(ad), std::move(dosya)});
        return {};
    }

    Hata diskeYaz(std::string_view ad) override {
        // Through the handle that wrote the file; else one opened by name
        // (FlushFileBuffers asks for GENERIC_WRITE).
        Tutamac dosya = yazilaniAl(ad);
        if (!dosya) {
            if (Hata e = ac(ad, "flush", FILE_GENERIC_WRITE, FILE_OPEN, FILE_NON_DIRECTORY_FILE, dosya.adres())) return e;
        }
        Hata e;
        if (!FlushFileBuffers(dosya.get())) e = hata("flush", altYol(ad));
        if (!CloseHandle(dosya.al()) && !e) e = hata("close", altYol(ad));
        return e;
    }

    Sonuc<bool> icerikAyniMi(std::string_view ad, std::span<const std::byte> veri) override;

    Hata yenidenAdlandir(std::string_view eski, std::string_view yeni) override {
        yazilaniAl(eski);  // a file this folder still held from its writing is closed first
        const std::string ikisi = altYol(eski) + " " + altYol(yeni);
        if (!tekAdMi(yeni)) return hata("rename", ikisi, ERROR_INVALID_NAME);
        HANDLE h = nullptr;
        if (Hata e = ac(eski, "rename", DELETE, FILE_OPEN, 0, &h)) return e;
        Tutamac dosya(h);
        const std::wstring hedef = genis(yeni);
        // Whatever holds the old file open, even an antivirus scan for a moment,
        // makes a rename over it fail: it is tried again briefly.
        NTSTATUS st = 0;
        for (int deneme = 0; deneme < 5; ++deneme) {
            if (deneme > 0) Sleep(100);
            st = durumUYGULANMADI;
            if (!renameExYok_) {
                st = adVer(dosya.get(), t_.get(), hedef, FileRenameExSinifi,
                           adUSTUNE_YAZ | adPOSIX | adSALT_OKUNURA_BAKMA);
                renameExYok_ = exDesteklenmez(st);
            }
            // Over a read-only file the older form is refused: its attribute is cleared
            // where it has no other name, through a handle closed again before the
            // rename (an open target fails it), and put back if the rename fails.
            DWORD onceki = 0;
            for (int kez = 0; renameExYok_ && kez < 2; ++kez) {
                st = adVer(dosya.get(), t_.get(), hedef, FileRenameSinifi, TRUE);
                HANDLE k = nullptr;
                if ((kez == 0 ? RtlNtStatusToDosError(st) == ERROR_ACCESS_DENIED : st < 0) &&
                    icindeAc(t_.get(), hedef, FILE_READ_ATTRIBUTES, FILE_OPEN, FILE_NON_DIRECTORY_FILE, paylasimHepsi,
                             &k) >= 0) {
                    Tutamac kt(k);
                    if (kez == 0) {
                        onceki = saltOkunuruKaldir(k, ikinciAdi_);
                    } else {
                        nitelikYaz(k, onceki);
                    }
                }
                if (!onceki) break;
            }
            if (st >= 0) return {};
            const DWORD kod = RtlNtStatusToDosError(st);
            if (kod != ERROR_ACCESS_DENIED && kod != ERROR_SHARING_VIOLATION) break;
        }
        // Access denied over an existing file is most often a file in use: that is
        // what a handle asking to delete it, shared with everyone, tells.
        if (RtlNtStatusToDosError(st) == ERROR_ACCESS_DENIED) {
            HANDLE k = nullptr;
            const NTSTATUS ks = icindeAc(t_.get(), hedef, DELETE, FILE_OPEN, 0, paylasimHepsi, &k);
            if (ks >= 0) CloseHandle(k);
            if (ks == durumPAYLASIM) st = ks;
        }
        return ntHatasi("rename", ikisi, st);
    }

    Hata ikinciAdVer(std::string_view ad, std::string_view yeni) override {
        const std::string ikisi = altYol(ad) + " " + altYol(yeni);
        if (!tekAdMi(yeni)) return hata("link", ikisi, ERROR_INVALID_NAME);
        HANDLE h = nullptr;
        if (Hata e = ac(ad, "link", FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, FILE_OPEN, FILE_NON_DIRECTORY_FILE, &h)) {
            return e;
        }
        Tutamac dosya(h);
        // A link, or any reparse point, is given no second name; nor is a file whose
        // attributes cannot be read.
        const Kimlik k = kimligi(dosya.get());
        if (!k.tamam) return hata("link", ikisi);
        if (k.nitelik & FILE_ATTRIBUTE_REPARSE_POINT) return hata("link", ikisi, ERROR_ACCESS_DENIED);
        const NTSTATUS st = adVer(dosya.get(), t_.get(), genis(yeni), FileLinkSinifi, FALSE);
        if (st < 0) return ntHatasi("link", ikisi, st);
        ikinciAdi_ = k.no;
        return {};
    }

    Hata sil(std::string_view ad) override {
        yazilaniAl(ad);  // a file this folder still held from its writing is closed first
        HANDLE h = nullptr;
        // Opened shared with nobody first: a file no other program holds goes with
        // this handle and is not moved out.
        const bool yalniz = !ac(ad, "remove", DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN, 0, &h, 0);
        if (!yalniz) {
            if (Hata e = ac(ad, "remove", DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN, 0, &h)) return e;
        }
        Tutamac t(h);
        if (Hata e = klasorseDogrula(ad, t.get())) return e;
        const NTSTATUS st = tutamaciSil(t.get(), ad, !yalniz);
        if (st < 0) return ntHatasi("remove", altYol(ad), st);
        return {};
    }

    Hata agacSil(std::string_view ad) override;

    Tutamac tutamaciAl() { return std::move(t_); }

private:
    struct Bilinen {
        std::string ad;
        uint64_t kimlik;
        bool bag;
    };

    // Opens ad in this folder as itself (with izle, through the link there); an
    // error names op and the path.
    Hata ac(std::string_view ad, std::string_view islem, ACCESS_MASK erisim, ULONG yaratma, ULONG secenek, HANDLE* h,
            ULONG paylasim = paylasimHepsi, bool izle = false) {
        if (!tekAdMi(ad)) return hata(islem, altYol(ad), ERROR_INVALID_NAME);
        const NTSTATUS st = icindeAc(t_.get(), genis(ad), erisim, yaratma, secenek, paylasim, h, izle);
        if (st < 0) {
            if (RtlNtStatusToDosError(st) == ERROR_GUVENILMEYEN_BAGLANTI) return bagHatasi(islem, altYol(ad));
            return ntHatasi(islem, altYol(ad), st);
        }
        return {};
    }

    // What this folder's listing said of the name ad, read again once when the
    // name is not in the last one. The exact name first: a folder that tells
    // letter case apart may hold both.
    const Bilinen* bilinen(std::string_view ad) {
        for (int kez = 0; kez < 2; ++kez) {
            const Bilinen* bulunan = nullptr;
            for (const Bilinen& b : bilinen_) {
                if (adlarAyniMi(b.ad, ad) && (!bulunan || b.ad == ad)) bulunan = &b;
            }
            if (bulunan) return bulunan;
            if (kez == 0) listele();
        }
        return nullptr;
    }

    // A folder opened by name must be one the listing shows, found by its file
    // ID, whatever spelling opened it (a short 8.3 name, another letter case):
    // not a link (which Wine follows although asked not to, and lists with its
    // target's ID), and not another folder put there after the listing. Listed
    // again once when the ID is not in the last listing.
    bool klasorMu(HANDLE h) {
        if (tutamacBagMi(h)) return false;
        const Kimlik k = kimligi(h);
        bool bulundu = false;
        for (int kez = 0; k.tamam && !bulundu && kez < 2; ++kez) {
            if (kez == 1) listele();
            for (const Bilinen& b : bilinen_) {
                if (b.kimlik != k.no) continue;
                if (b.bag) return false;
                bulundu = true;
            }
        }
        return bulundu;
    }
    // For a removal: a link goes as itself, a folder must be the listed one; a
    // link whose target was opened instead cannot be removed here.
    Hata klasorseDogrula(std::string_view ad, HANDLE h) {
        if (tutamacBagMi(h)) return {};
        const Kimlik k = kimligi(h);
        if (!k.tamam || !(k.nitelik & FILE_ATTRIBUTE_DIRECTORY)) return {};
        const Bilinen* b = bilinen(ad);
        if (b && b->bag) return hata("remove", altYol(ad), ERROR_NOT_A_REPARSE_POINT);
        if (!b || b->kimlik != k.no) return bagHatasi("remove", altYol(ad));
        return {};
    }

    NTSTATUS tutamaciSil(HANDLE h, std::string_view ad, bool tutuluyor);

    // The handle that wrote the file ad, taken out of those still held.
    Tutamac yazilaniAl(std::string_view ad) {
        for (auto it = yazilanlar_.begin(); it != yazilanlar_.end(); ++it) {
            if (it->first != ad) continue;
            Tutamac t = std::move(it->second);
            yazilanlar_.erase(it);
            return t;
        }
        return {};
    }

    Tutamac t_;
    std::vector<Bilinen> bilinen_;  // folders and links of the last listing, with their IDs
    // Learnt at first use on this volume: Windows or the file system (a network
    // share, FAT) lacks the Ex form of rename or of delete.
    bool renameExYok_ = false, silExYok_ = false;
    Tutamac dis_;  // the folder the tree was opened from; none in that folder itself
    // The file last given a second name here: that name is no other program's,
    // and a rename over the file may clear its read-only attribute.
    uint64_t ikinciAdi_ = 0;
    // Files written here and not yet flushed, by name: held open until diskeYaz,
    // their removal or rename, or the folder's closing.
    std::vector<std::pair<std::string, Tutamac>> yazilanlar_;
};

// Removes what the handle holds (opened with DELETE and FILE_READ_ATTRIBUTES),
// where Windows can at once, even while another program holds the file open, and
// without touching a read-only attribute. With the older form a name stays listed
// until every program holding the file lets go (an antivirus scan, the indexer),
// which keeps a folder being emptied from going: a file another program holds
// (tutuluyor) is first moved out, under a temporary name, to the folder the tree
// was opened from. A read-only file's
// attribute is cleared only where it has no other name, and put back when the
// removal fails; a folder not yet empty is tried again briefly.
NTSTATUS Win32Klasor::tutamaciSil(HANDLE h, std::string_view ad, bool tutuluyor) {
    IO_STATUS_BLOCK io;
    if (!silExYok_) {
        ULONG bayrak = silDELETE | silPOSIX | silSALT_OKUNURA_BAKMA;
        const NTSTATUS st = NtSetInformationFile(h, &io, &bayrak, sizeof bayrak, FileDispositionExSinifi);
        if (!exDesteklenmez(st)) return st;
        silExYok_ = true;
    }
    const Kimlik k = kimligi(h);
    bool tasindi = false;
    // A rename by handle goes by the handle itself on Windows; Wine takes the path
    // the handle was opened under, which a folder swapped for a link since leads
    // elsewhere. So only a file that its path still leads to is moved: checked on
    // the handle, the same on both.
    const auto yoldaki = [&] {
        const Tutamac y(CreateFileW(uzunYol(altYol(ad)).c_str(), FILE_READ_ATTRIBUTES,
                                    paylasimHepsi, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        const Kimlik b = y ? kimligi(y.get()) : Kimlik{};
        return b.tamam && b.no == k.no;
    };
    if (tutuluyor && dis_ && k.tamam && !(k.nitelik & FILE_ATTRIBUTE_DIRECTORY) && yoldaki()) {
        // Named by the file's ID in hexadecimal, unique on the volume; the digits
        // stand where they go.
        constexpr char kalip[] = ".~vornik-sil-0123456789abcdef.tmp";
        wchar_t gecici[sizeof kalip - 1];
        for (size_t i = 0; i < std::size(gecici); ++i) gecici[i] = static_cast<unsigned char>(kalip[i]);
        for (int i = 0; i < 16; ++i) gecici[28 - i] = static_cast<unsigned char>(kalip[13 + ((k.no >> (4 * i)) & 15)]);
        tasindi = adVer(h, dis_.get(), {gecici, std::size(gecici)}, FileRenameSinifi, FALSE) >= 0;
    }
    BOOLEAN sil = TRUE;
    NTSTATUS st = 0;
    for (int deneme = 0; deneme < 5; ++deneme) {
        if (deneme > 0) Sleep(100);
        st = NtSetInformationFile(h, &io, &sil, sizeof sil, FileDispositionSinifi);
        if (st != static_cast<NTSTATUS>(0xC0000101L)) break;  // STATUS_DIRECTORY_NOT_EMPTY
    }
    if (st == durumSILINEMEZ) {  // read-only
        if (const DWORD onceki = saltOkunuruKaldir(h)) {
            st = NtSetInformationFile(h, &io, &sil, sizeof sil, FileDispositionSinifi);
            if (st < 0) nitelikYaz(h, onceki);
        }
    }
    if (st < 0 && tasindi) adVer(h, t_.get(), genis(ad), FileRenameSinifi, FALSE);
    return st;
}

Sonuc<bool> Win32Klasor::icerikAyniMi(std::string_view ad, std::span<const std::byte> veri) {
    HANDLE h = nullptr;
    if (Hata e = ac(ad, "open", FILE_GENERIC_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY, &h,
                    FILE_SHARE_READ | FILE_SHARE_DELETE)) {
        return {false, e};
    }
    Tutamac dosya(h);
    // A link's own content is no file's.
    if (tutamacBagMi(dosya.get())) return {false, {}};
    // One buffer for every comparison of the run. Each read asks for one byte more
    // than is left, so that a file of the right length ends with a short read and
    // no further call.
    if (okumaTamponu.empty()) okumaTamponu.resize(1 << 16);
    std::byte* const tampon = okumaTamponu.data();
    for (size_t konum = 0;;) {
        DWORD okunan = 0;
        const auto istenen = static_cast<DWORD>(std::min(okumaTamponu.size(), veri.size() - konum + 1));
        if (!ReadFile(dosya.get(), tampon, istenen, &okunan, nullptr)) return {false, hata("read", altYol(ad))};
        if (okunan > veri.size() - konum || std::memcmp(tampon, veri.data() + konum, okunan) != 0) return {false, {}};
        konum += okunan;
        if (okunan < istenen) return {konum == veri.size(), {}};
    }
}

Hata Win32Klasor::agacSil(std::string_view ad) {
    // A file or a link goes as itself, in one removal; a missing name is no error.
    const Bilinen* b = bilinen(ad);
    if (!b || b->bag) {
        Hata e = sil(ad);
        return e.yok ? Hata{} : e;
    }
    // A folder: depth first without recursion, each folder held open and opened
    // from its parent by name (refused if a link was put there), so that no depth
    // of nesting can exhaust the stack and no swap can lead the walk out of the
    // tree. A folder goes through its parent once everything in it has gone.
    constexpr size_t enDerin = 256;  // no add-in folder is nested this deep
    struct Duzey {
        std::unique_ptr<Klasor> klasor;
        std::string ad;
        std::vector<std::string> altKlasorler;
    };
    std::vector<Duzey> yigin;
    Hata ilkHata;
    auto hatayiTut = [&ilkHata](Hata e) {
        if (e && !e.yok && !ilkHata) ilkHata = std::move(e);
    };
    auto gir = [&](Klasor& ust, std::string_view alt) {
        Sonuc<std::unique_ptr<Klasor>> k = ust.klasorAc(alt);
        if (k.hata) return hatayiTut(k.hata);
        Sonuc<std::vector<Girdi>> liste = k.deger->listele();
        if (liste.hata) return hatayiTut(liste.hata);
        Duzey d{std::move(k.deger), std::string(alt), {}};
        for (const Girdi& g : liste.deger) {
            if (g.klasor) {
                d.altKlasorler.push_back(g.ad);
            } else {
                hatayiTut(d.klasor->sil(g.ad));
            }
        }
        yigin.push_back(std::move(d));
    };
    gir(*this, ad);
    while (!yigin.empty()) {
        Duzey& d = yigin.back();
        if (!d.altKlasorler.empty()) {
            const std::string alt = std::move(d.altKlasorler.back());
            d.altKlasorler.pop_back();
            if (yigin.size() >= enDerin) {
                hatayiTut(hata("remove", d.klasor->altYol(alt), ERROR_FILENAME_EXCED_RANGE));
            } else {
                gir(*d.klasor, alt);
            }
            continue;
        }
        const std::string bitenAd = std::move(d.ad);
        yigin.pop_back();  // closed before its parent removes it
        hatayiTut(yigin.empty() ? sil(bitenAd) : yigin.back().klasor->sil(bitenAd));
    }
    return ilkHata;
}

Hata ntHatasi(std::string_view islem, std::string_view yol, NTSTATUS durum) {
    const DWORD kod = RtlNtStatusToDosError(durum);
    Hata h = hata(islem, yol, kod);
    h.yok = kod == ERROR_FILE_NOT_FOUND || kod == ERROR_PATH_NOT_FOUND;
    return h;
}

NTSTATUS icindeAc(HANDLE kok, std::wstring_view ad, ACCESS_MASK erisim, ULONG yaratma, ULONG secenekler, ULONG paylasim,
                  HANDLE* sonuc, bool izle) {
    UNICODE_STRING u;
    u.Buffer = const_cast<PWSTR>(ad.data());
    u.Length = u.MaximumLength = static_cast<USHORT>(ad.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES oa;
    InitializeObjectAttributes(&oa, &u, OBJ_CASE_INSENSITIVE, kok, nullptr);
    IO_STATUS_BLOCK io{};
    return NtCreateFile(sonuc, erisim | SYNCHRONIZE, &oa, &io, nullptr, FILE_ATTRIBUTE_NORMAL, paylasim, yaratma,
                        secenekler | FILE_SYNCHRONOUS_IO_NONALERT | (izle ? 0 : FILE_OPEN_REPARSE_POINT), nullptr, 0);
}

Sonuc<std::unique_ptr<Klasor>> Win32Sistem::klasorAc(std::string_view yol, bool baglariIzle) {
    const std::wstring tam = uzunYol(yol);
    auto kokAc = [](const std::wstring& y) {
        return Tutamac(CreateFileW(y.c_str(), klasorErisimi | SYNCHRONIZE, paylasimHepsi, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    };
    if (baglariIzle) {
        Tutamac t = kokAc(tam);
        if (!t) {
            const DWORD kod = GetLastError();
            Hata h = hata("open", yol, kod);
            h.yok = kod == ERROR_FILE_NOT_FOUND || kod == ERROR_PATH_NOT_FOUND;
            return {nullptr, h};
        }
        const Kimlik k = kimligi(t.get());
        if (!(k.nitelik & FILE_ATTRIBUTE_DIRECTORY)) return {nullptr, hata("open", yol, ERROR_DIRECTORY)};
        return {std::make_unique<Win32Klasor>(std::move(t), std::string(yol)), {}};
    }
    // From the volume root, one element at a time, each opened from its parent:
    // a link anywhere on the way is refused, and nothing is resolved twice.
    size_t kok = 7;  // \\?\C:\ .
    if (tam.starts_with(L"\\\\?\\UNC\\")) {
        kok = tam.find(L'\\', tam.find(L'\\', 8) + 1);
        kok = kok == std::wstring::npos ? tam.size() : kok + 1;
    }
    if (tam.size() < kok) kok = tam.size();
    Tutamac t = kokAc(tam.substr(0, kok));
    if (!t) return {nullptr, hata("open", yol)};
    std::unique_ptr<Klasor> k = std::make_unique<Win32Klasor>(std::move(t), dar(tam.substr(4, kok - 5)));
    for (size_t i = kok; i < tam.size();) {
        size_t j = tam.find(L'\\', i);
        if (j == std::wstring::npos) j = tam.size();
        if (j > i) {
            Sonuc<std::unique_ptr<Klasor>> alt =
                static_cast<Win32Klasor&>(*k).klasorAc(dar(tam.substr(i, j - i)), yonlendirmeGuveni_);
            if (alt.hata) return alt;
            k = std::move(alt.deger);
        }
        i = j + 1;
    }
    // Known by the path it was asked for, as every message names it.
    return {std::make_unique<Win32Klasor>(static_cast<Win32Klasor&>(*k).tutamaciAl(), std::string(yol)), {}};
}

Sonuc<std::vector<Girdi>> Win32Sistem::klasorListele(std::string_view yol) {
    Sonuc<std::unique_ptr<Klasor>> k = klasorAc(yol, true);
    if (k.hata) return {{}, k.hata};
    return k.deger->listele();
}

bool Win32Sistem::yonetimHakkiVar() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID yoneticiler = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &yoneticiler)) {
        return false;
    }
    BOOL uye = FALSE;
    if (!CheckTokenMembership(nullptr, yoneticiler, &uye)) uye = FALSE;
    FreeSid(yoneticiler);
    return uye != FALSE;
}

}  // namespace vornik

// The one interface through which the installer reaches the machine. The Win32
// implementation ships; an in-memory stand-in serves the unit tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hata.h"

namespace vornik {

// A directory entry. Links (symbolic links, junctions) are reported as not being
// directories, so that nothing walks or removes through them.
struct Girdi {
    std::string ad;
    bool klasor = false;
    bool bag = false;  // a symbolic link or junction, to a file or a folder
    uint64_t boyut = 0;
};

// What stands at a path, its last element not followed.
enum class YolTuru { yok, dosya, klasor, bag };

enum class KayitKoku { kullanici, makine };

// A registry value as stored: its type and its raw bytes.
struct KayitDegeri {
    uint32_t tur = 0;
    std::string veri;
};

inline constexpr uint32_t REG_SZ_TURU = 1;
inline constexpr uint32_t REG_EXPAND_SZ_TURU = 2;
inline constexpr uint32_t REG_DWORD_TURU = 4;
inline constexpr uint32_t REG_MULTI_SZ_TURU = 7;

// A registry value to be written: its name and its value as stored.
struct KayitYazimi {
    std::string ad;
    KayitDegeri deger;
};

// Folders the system knows by their role, not by an environment variable that the
// user shapes.
enum class BilinenKlasor {
    programDosyalari,   // Program Files (64-bit): only administrators write there
    yerelUygulamaVerisi,  // the user's own %LOCALAPPDATA%
    windows,            // %SystemRoot%, as Windows records it
};

// What the log's open asks beyond what every log's does (dosyayaEkle).
enum class LogKurali : uint8_t {
    olagan,
    // The elevated copy's default log: only in a folder where its user, without
    // the elevation, may create files.
    kullaniciKlasoru,
    // SYSTEM's log in Windows' log folder: a file it makes gets a DACL of its
    // own, not inherited: SYSTEM and the Administrators full control, nobody else.
    yalnizYoneticiler,
};

struct YerelSaat {
    int saat = 0, dakika = 0, saniye = 0;
    int yil = 0, ay = 0, gun = 0;
};

// What a wait for the system-wide lock of a run came to.
enum class KilitSonucu {
    alindi,       // this process holds it now
    terkedilmis,  // held now; its last holder ended without releasing it
    dolu,         // another run holds it still, or it could not be opened
};

// A folder held open: every operation takes one name inside it and acts on what
// the folder holds, whatever is later put at the folder's path. A name that is
// empty, "." or "..", or holds a separator or ":" is refused. Nothing below is
// followed through a link: a link met where a folder is opened is refused, and
// one that is removed goes as itself.
class Klasor {
public:
    virtual ~Klasor() = default;
    // The path it was opened by, for messages.
    const std::string& yol() const { return yol_; }
    std::string altYol(std::string_view ad) const { return yol_ + "\\" + std::string(ad); }

    // Entries in any order; the caller sorts.
    virtual Sonuc<std::vector<Girdi>> listele() = 0;
    // The folder ad inside this one; a link or a file there is refused.
    virtual Sonuc<std::unique_ptr<Klasor>> klasorAc(std::string_view ad) = 0;
    // A new folder ad, opened; fails if any name stands there.
    virtual Sonuc<std::unique_ptr<Klasor>> klasorYap(std::string_view ad) = 0;
    // A new file holding veri; fails if any name stands there, so nothing is ever
    // written through an existing name. The file stays open, shared with nobody,
    // until diskeYaz, its removal or rename here, or this folder's closing.
    virtual Hata yeniDosyaYaz(std::string_view ad, std::span<const std::byte> veri) = 0;
    // Writes what the file ad holds through to the disk, through the handle that
    // wrote it where this folder still holds one (a scanner that opened the file
    // since, without sharing writes, cannot refuse it), and closes it. Staged
    // files get it in one pass before they are renamed: a file system journals the
    // rename, not the data, and a power loss after it could leave the name on a
    // zeroed file.
    virtual Hata diskeYaz(std::string_view ad) = 0;
    // Whether the plain file ad (not a link) holds exactly veri.
    virtual Sonuc<bool> icerikAyniMi(std::string_view ad, std::span<const std::byte> veri) = 0;
    // Renames a file, or a link as itself, within this folder; a file or link at
    // yeni is replaced as a name. A file in use there is reported as in use.
    virtual Hata yenidenAdlandir(std::string_view eski, std::string_view yeni) = 0;
    // Gives the file ad the further name yeni (a hard link); the file system may
    // not support it.
    virtual Hata ikinciAdVer(std::string_view ad, std::string_view yeni) = 0;
    // Removes a file, a link as itself, or an empty folder. A read-only file goes
    // without changing the attribute of any other name it has.
    virtual Hata sil(std::string_view ad) = 0;
    // Removes ad with everything below it: each folder opened from its parent,
    // links removed as themselves; a missing name is no error.
    virtual Hata agacSil(std::string_view ad) = 0;

protected:
    explicit Klasor(std::string yol) : yol_(std::move(yol)) {}

private:
    std::string yol_;
};

// A name that stands alone inside a folder: not empty, "." or "..", and without a
// separator or a stream (":").
bool tekAdMi(std::string_view ad);
// The error for a link met where a folder or file of the add-in belongs.
Hata bagHatasi(std::string_view islem, std::string_view yol);

// Where Windows keeps the files it is to remove or rename when it next starts:
// pairs of NT paths (\??\C:\...), an empty second one for a removal. Only
// Windows writes it (MoveFileEx): a program that rewrote it could lose another
// installer's entry added meanwhile.
inline constexpr std::string_view bekleyenSilmeAnahtari = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr std::string_view bekleyenSilmeDegeri = "PendingFileRenameOperations";

struct YukseltmeSonucu {
    enum class Durum {
        reddedildi,   // the user declined the consent prompt (ERROR_CANCELLED)
        baslamadi,    // the start failed otherwise (a policy, a path the administrator cannot reach)
        tutamacYok,   // Windows reported a start but gave no process handle: the outcome is unknown
        beklenemedi,  // the wait for it failed
        kodYok,       // waited for, but its exit code could not be read
        bitti,        // waited for; kod holds its exit code
    };
    YukseltmeSonucu(Durum d = Durum::baslamadi, uint32_t k = 0, Hata h = {}) : durum(d), kod(k), hata(std::move(h)) {}
    Durum durum;
    uint32_t kod;
    Hata hata;  // Windows' reason, for baslamadi, beklenemedi and kodYok
};

class Sistem {
public:
    virtual ~Sistem() = default;

    // A value of a key (opened for the 64-bit view), ad empty for the default one;
    // none if the key cannot be opened or the value not read.
    virtual std::optional<KayitDegeri> kayitDegeri(KayitKoku kok, std::string_view anahtar, std::string_view ad) = 0;
    // Sets values in a key of the 64-bit view, making the key when missing.
    virtual Hata kayitYaz(KayitKoku kok, std::string_view anahtar, std::span<const KayitYazimi> degerler) = 0;
    // Removes a key that has no subkeys, with its values; a missing key is no error.
    virtual Hata kayitSil(KayitKoku kok, std::string_view anahtar) = 0;
    virtual std::optional<std::string> ortamDegiskeni(std::string_view ad) = 0;

    // Entries in any order; the caller sorts.
    virtual Sonuc<std::vector<Girdi>> klasorListele(std::string_view yol) = 0;
    // Follows links; the answer is whether the path is a directory.
    virtual Sonuc<bool> yolSorgula(std::string_view yol) = 0;
    // Opens a folder by its path. With baglariIzle false, the path is walked one
    // element at a time from the volume root, each element known by its file ID
    // (a short 8.3 name or another spelling of it serves), and a link anywhere on
    // it is refused: a symbolic link always, a junction or a volume mounted in a
    // folder unless Windows is confirmed to refuse those made without
    // administrator rights for this process.
    virtual Sonuc<std::unique_ptr<Klasor>> klasorAc(std::string_view yol, bool baglariIzle) = 0;
    // Whether the process has administrator rights (elevated, or SYSTEM).
    virtual bool yonetimHakkiVar() = 0;
    // Whether the process runs as SYSTEM (LocalSystem).
    virtual bool sistemHesabiMi() = 0;
    // The folder at yol, for SYSTEM's log: no error when it stands, is no link,
    // and its own DACL gives Users, Authenticated Users, Everyone and INTERACTIVE
    // no right to create files in it; where missing (its parent standing) it is
    // made with a DACL of its own, not inherited: SYSTEM and the Administrators
    // full control, nobody else.
    virtual Hata yoneticiKlasoru(std::string_view yol) = 0;
    // Appends to a regular file, creating it if missing. A link, a second name, or a
    // file the process did not make whose owner is neither its own account, SYSTEM
    // nor the Administrators is refused. Another process's oplock on the file never
    // holds the open: one not let go within about a second refuses the file. With
    // LogKurali::kullaniciKlasoru, so is a file in a folder where the unelevated
    // token linked to the process's (an elevated process's user, without the
    // elevation) may not create files, checked on the folder held open; a process
    // without such a token has its user's own rights, and is not refused for it.
    virtual Hata dosyayaEkle(std::string_view yol, std::string_view veri, LogKurali kural) = 0;
    virtual Sonuc<std::string> mutlakYol(std::string_view yol) = 0;

    // The temporary folder of the process's account: for SYSTEM, one where no user
    // can create files.
    virtual std::optional<std::string> geciciKlasor() = 0;
    virtual std::optional<std::string> bilinenKlasor(BilinenKlasor k) = 0;
    virtual Sonuc<std::string> programYolu() = 0;
    // The bytes of the running program's file, read through a handle opened by its
    // path when the process started, which lets nobody write, rename or delete the
    // file from then on.
    virtual Sonuc<std::span<const std::byte>> programIcerigi() = 0;
    // Whether that file is the running program's own image: until the handle was
    // open, another file could have been put at the path. No error when proven.
    virtual Hata programKimligi() = 0;
    // Removes the file or empty folder at yol when the machine next starts (needs
    // administrator rights); Windows records it in the registry value that
    // bekleyenSilmeAnahtari and bekleyenSilmeDegeri name.
    virtual Hata yenidenBaslatmadaSil(std::string_view yol) = 0;
    virtual void ciktiYaz(std::string_view metin) = 0;
    virtual YerelSaat yerelSaat() = 0;
    virtual int64_t simdiNs() = 0;

    // Executable names of the running processes, as far as the list could be read.
    virtual std::vector<std::string> surecAdlari() = 0;
    // Whether the process's window station is visible, so that a box can be seen
    // and answered (not so for services, or agents running as SYSTEM).
    virtual bool etkilesimliMasaustuVarMi() = 0;
    // The pressed button, or 0 when no box could be shown.
    virtual int mesajKutusu(std::string_view metin, std::string_view baslik, unsigned stil) = 0;
    // Starts program through the "runas" verb and waits for it without limit.
    virtual YukseltmeSonucu yoneticiOlarakCalistir(std::string_view program, std::string_view parametreler) = 0;
    // Whether Windows Installer has a product of this UpgradeCode installed.
    virtual bool msiUrunuVarMi(std::string_view yukseltmeKodu) = 0;
    // Starts program with the rights of this process, and does not wait for it. It
    // starts in the system folder (no folder it might be asked to remove), out of
    // a job that lets it go (a deployment agent's, which may end with it). It
    // inherits handles to this process, and to the one that started this one where
    // that holds the lock (ustSurecKilitSahibiMi), and nothing else: their values
    // follow parametreler, each as " /bekle=<value>".
    virtual Hata surecBaslat(std::string_view program, std::string_view parametreler) = 0;
    // Waits, without a limit, until the processes of handles this process was
    // given that way have all ended.
    virtual Hata surecleriBekle(std::span<const uint64_t> tutamaclar) = 0;
    virtual void bekle(uint32_t ms) = 0;

    // --- One run at a time, and a run that must end at once ---
    // Waits up to beklemeMs for the lock named ad, shared by every logon session;
    // once taken, it stays held until the process ends.
    virtual KilitSonucu kilitAl(std::string_view ad, uint32_t beklemeMs) = 0;
    // Whether the process that started this one, as the OS recorded it when it
    // made this process, holds the lock named ad. Where it does, a handle to it is
    // kept, opened while it waits for this process, for surecBaslat to hand on.
    virtual bool ustSurecKilitSahibiMi(std::string_view ad) = 0;
    // Where a run that must end at once (memory gone, a library limit) writes its
    // last lines: the log file, opened as dosyayaEkle opens it, and standard output
    // when silent. The Win32 side sets the place aside now, as nothing can be
    // allocated then.
    virtual void acilCikisHazirla(std::string_view logDosyasi, bool sessiz, LogKurali kural) = 0;
};

}  // namespace vornik

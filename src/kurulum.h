// The install sequence and its stages, on top of the OS boundary.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ayarlar.h"
#include "metin.h"
#include "payload.h"
#include "sistem.h"

namespace vornik {

// Message box styles (MessageBoxW type values) and the answers that matter.
enum Stil : unsigned {
    stilHata = 0x10,
    stilUyari = 0x30,
    stilYenidenDene = 0x35,
    stilBilgi = 0x40,
};
inline constexpr int cevapTamam = 1;
inline constexpr int cevapIptal = 2;
inline constexpr int cevapYenidenDene = 4;

// Exit codes that deployment tools know from Windows Installer: another
// installation is in progress (retry later), and a fatal error during
// installation (here: memory gone, or a limit of the C++ library met).
inline constexpr int cikisBaskaKurulumSuruyor = 1618;
inline constexpr int cikisIcHata = 1603;
// The installer's own file is damaged (Windows Installer's "package invalid").
inline constexpr int cikisBozukKurulum = 1620;
// How long a run waits for another to finish before it gives up or asks: longer
// than a silent installation takes, short enough for a user who sees nothing
// while it waits.
inline constexpr uint32_t kilitBeklemesiMs = 30'000;
// An interactive run asks at once; after its Retry it waits this long, as the
// other run may be just ending.
inline constexpr uint32_t kilitYenidenDenemeMs = 5'000;
// The exit code of a run that met a running Alphacam, unless the caller names
// another with /alphacamAcikKodu=.
inline constexpr uint32_t varsayilanAlphacamAcikKodu = 1;
// /dogrula: a Startup folder could not be read, and none showed the release
// missing; the answer is unknown.
inline constexpr int cikisDogrulanamadi = 3;
// The box of a run whose program's file is not proven to be its running image: it
// neither elevates nor, with administrator rights, does anything.
inline constexpr std::string_view kimlikMesaji =
    "Kurulum programının kendi dosyası doğrulanamadı; yönetici haklarıyla bir şey yapılmadı.\n"
    "\n"
    "Kurulumu yeniden indirip çalıştırın.";
// How many Startup folders the elevated copy takes from its command line, and how
// long each may be; past them, the list ends in a text that no discovery gives, so
// that the copy reports it as a folder it did not find.
inline constexpr size_t istenenHedefSiniri = 32;
inline constexpr size_t istenenHedefUzunlukSiniri = 2048;
inline constexpr std::string_view istenenHedefSiniriMetni = "(liste sınırı aşıyor)";

class Kurulum {
public:
    Kurulum(Sistem& os, const Ayarlar& ayar, const PayloadAgaci& payload) : os_(os), ayar_(ayar), payload_(payload) {}

    // The whole sequence; the result is the process exit code.
    int kur(std::span<const std::string> argumanlar);

    // Sets the run flags from the arguments after the program name.
    void anahtarlariTara(std::span<const std::string> argumanlar);
    bool sessiz = false;
    bool yukseltilmis = false;
    bool kaldir = false;      // remove the add-in instead of installing it
    bool yardim = false;      // show the switches and exit codes, nothing else
    std::string logAnahtari;  // the path given with /LOG=, as given
    // Set in the temporary copy that removes a kept uninstaller: the scope of the
    // entry it belonged to.
    std::optional<KayitKoku> kopyaSilmeKapsami;
    // Handed to that copy (/bekle=): handles to the runs it waits for.
    std::vector<uint64_t> beklenecekSurecler;
    // Run by the MSI package, which owns the entry and the program: no entry or
    // copy of its own, and a standalone one goes.
    bool msi = false;
    // Given to the elevated copy (/hedef=): the Startup folders the first process
    // needs written. Only reported on, never opened: the copy writes what its own
    // discovery finds. Past the limits below, the list ends in istenenHedefSiniriMetni.
    std::vector<std::string> istenenHedefler;
    // /alphacamAcikKodu=<n>: the exit code of a run that met a running Alphacam.
    // A refused value keeps the default; the text given is kept for the log.
    uint32_t alphacamAcikKodu = varsayilanAlphacamAcikKodu;
    std::optional<std::string> reddedilenAlphacamAcikKodu;
    // /dogrula[=<version>]: which release to look for (bare: the program's own).
    std::optional<std::string> dogrulanacakSurum;
    // /cikar=<folder>: where to write the distribution folder, as given.
    std::optional<std::string> cikarilacakKlasor;

    // Feedback.
    template <class... D>
    void logYaz(std::string_view bicim, const D&... degerler) {
        satirYaz(bicimle(bicim, {Deger(degerler)...}));
    }
    int mesaj(std::string_view metin, Stil stil);
    std::string urunAdi() const;
    std::string baslik() const;
    // The log's path: the one given with /LOG= (made absolute), else the default.
    std::string logDosyasi() const;
    std::string varsayilanLogDosyasi() const;
    // How the log is opened: the elevated copy's default one only in its user's
    // folder, SYSTEM's in Windows' log folder with a DACL of its own.
    LogKurali logKurali() const;
    // The switches and exit codes, in a box or on standard output.
    void yardimGoster();

    // One run at a time: true when this run may go on.
    bool kilitAsamasi();
    // The name of the lock, and of the log: "vornik-kurulum-" and the product.
    std::string kilitAdi() const;

    // Discovery.
    std::vector<std::string> alphacamStartupKlasorleri();
    std::string licomStartup(IslevBagi<bool(const std::string&)> varMi);
    bool klasorVarMi(std::string_view yol);

    // Write access and self-elevation. The stage answers the exit code when the
    // run must end there.
    std::optional<int> yazmaIzniAsamasi(const std::vector<std::string>& hedefler);
    bool yazilabilirMi(std::string_view klasor);
    int yoneticiOlarakBaslat(const std::vector<std::string>& hedefler);
    // In the elevated copy: whether its discovery gives every folder the first
    // process asked for; the others are named in the log and a box.
    bool istenenHedeflerBulundu(const std::vector<std::string>& hedefler);

    // The running-Alphacam gate: true when the installation may go on.
    bool alphacamKapisi();
    bool alphacamAcik();

    // /dogrula: whether every Startup folder holds the release intact, one line
    // per folder. The result is the exit code.
    enum class DogrulamaDurumu { saglam, yok, baskaSurum, degismis, okunamadi };
    struct Dogrulama {
        DogrulamaDurumu durum = DogrulamaDurumu::yok;
        std::string ayrinti;  // the release found, the first difference, or the error
    };
    Dogrulama dogrula(std::string_view hedef, std::string_view surum);
    int dogrulamayiYap(const std::vector<std::string>& hedefler);
    // /cikar: the distribution folder with the add-in's files, written into a
    // folder that exists. The result is the exit code.
    int cikar();

    // The cause of a run that does not end with 0, logged before its exit code.
    void nedenKoy(std::string neden) { neden_ = std::move(neden); }

    // Removing the add-in from the distribution folder of an open Startup folder,
    // given what that holds. A folder that holds files of others stays; nothing is
    // followed through a link.
    struct KaldirmaSonucu {
        bool kuruluydu = false;  // there was a distribution folder
        bool klasorKaldi = false;
        Hata hata;
    };
    KaldirmaSonucu dagitimiKaldir(Klasor& hedef, const std::vector<Girdi>& hedefGirdileri);

    // Apps & Features: the entry and the copy of the installer it starts.
    std::string kayitAnahtari() const;              // below HKLM or HKCU
    std::string kayitYolu(KayitKoku kapsam) const;  // with the root, for the log
    bool kayitVar(KayitKoku kapsam);
    // Where the copy lives: <Program Files>\<distribution> or
    // <LOCALAPPDATA>\Programs\<distribution>.
    std::optional<std::string> kaldiriciKlasoru(KayitKoku kapsam);
    // Writes the copy, then the entry, in the scope of the run's rights.
    Hata kaydiYaz(const std::vector<std::string>& kurulanlar, const std::vector<std::string>& kurulamayanlar);
    // Removes the entry of a scope, then its copy and the copy's folder; run from
    // that copy, starts the temporary copy that removes it first, and the entry
    // goes once that runs.
    Hata kaydiKaldir(KayitKoku kapsam);
    // The run of the temporary copy: removes the kept copy once the runs that
    // started it have ended. The result is the exit code.
    int kopyayiSil(KayitKoku kapsam);

    // Earlier installations, in an open Startup folder given what it holds, and in
    // an open distribution folder.
    void eskiKlasorleriSil(Klasor& hedef, const std::vector<Girdi>& girdiler);
    void artiklariSil(Klasor& klasor);

    // Whether the run has administrator rights (elevated, or SYSTEM); asked once.
    bool yonetici();
    // Opens a Startup folder; with administrator rights no link on its path is
    // followed.
    Sonuc<std::unique_ptr<Klasor>> hedefiAc(std::string_view hedef);
    // Writes the embedded tree into the distribution folder of an open Startup
    // folder; only once it is in place do earlier releases and leftovers go
    // (unless temizle is false: /cikar leaves them).
    Hata dagitimaKur(Klasor& hedef, bool temizle = true);
    // Writing the embedded tree into an open distribution folder: every file is
    // staged beside its final name, and the whole set switched in once all are
    // complete.
    Hata payloadiYaz(Klasor& dagitim);

private:
    // The run between its start lines and its exit-code line.
    int calis();
    // The cause line of a run that does not end with 0, then the exit-code line.
    int bitir(int kod);
    int kurulumuYap(const std::vector<std::string>& hedefler);
    int kaldirmayiYap(const std::vector<std::string>& hedefler);
    // "Kurulum" or "Kaldırma": what the run does, in its messages.
    std::string_view islemAdi() const { return kaldir ? "Kaldırma" : "Kurulum"; }

    // The copy's folder held open, and the folder it stands in (none where the
    // folder was there to write into).
    struct KaldiriciYeri {
        std::unique_ptr<Klasor> ust, klasor;
    };
    // For writing (yap), the folder as it stands, else made; for a removal, opened
    // from the known folder down, one name at a time.
    Sonuc<KaldiriciYeri> kaldiriciYeri(KayitKoku kapsam, bool yap);
    Hata kaldiriciKlasorunuSil(KaldiriciYeri& y);
    // The entry of a scope alone, when there is one.
    Hata kaydiSil(KayitKoku kapsam);
    // Writes and starts the temporary copy that removes the kept one.
    Hata geciciKopyayiBaslat(KayitKoku kapsam);
    // Removes the temporary copies of earlier removals that have ended, in the
    // kept copy's folder with the other temporary files there (yalnizKopyalar
    // false), or in the user's temporary folder.
    void bitenKopyalariSil(Klasor& klasor, bool yalnizKopyalar);
    Sonuc<std::unique_ptr<Klasor>> geciciKlasoruAc();
    // The temporary copy's work before it sees to its own file: the exit code, and
    // klasor set once the kept copy's folder per machine is left empty of it.
    int kaldiriciyiSil(KayitKoku kapsam, std::string& klasor);

    struct AcikKlasor;
    struct Yerlestirme;
    Hata yerlerineKoy(std::vector<AcikKlasor>& klasorler, std::vector<Yerlestirme>& dosyalar);
    // The folder ad in ust, given what ust holds: opened, or made when missing; a
    // link (reported with bagIslemi) or a file there is refused.
    Sonuc<std::unique_ptr<Klasor>> altKlasor(Klasor& ust, const std::vector<Girdi>& girdiler, std::string_view ad,
                                             std::string_view bagIslemi);
    // A name for a file staged or kept aside: never an add-in extension.
    std::string geciciAd(std::string_view tur);

    void satirYaz(const std::string& mesaj);
    // A folder's entries in ascending byte order of name.
    Sonuc<std::vector<Girdi>> listele(Klasor& klasor);
    Sonuc<std::vector<Girdi>> listele(std::string_view yol);
    static Sonuc<std::vector<Girdi>> siraliGirdiler(Sonuc<std::vector<Girdi>> s);

    Sistem& os_;
    const Ayarlar& ayar_;
    const PayloadAgaci& payload_;
    std::string secilenLog_;  // from /LOG=, absolute; empty: the default
    std::string neden_;       // why the run ends with its code, when not 0
    bool logYok_ = false;     // the log was refused: the run goes on without it
    // SYSTEM's default log folder, %SystemRoot%\Logs\Software, where it keeps
    // users out; empty: the temporary folder.
    std::string sistemLogKlasoru_;
    Hata sistemLogKlasorunuSec();
    int geciciSayaci_ = 0;
    bool yukseltmeYapildi_ = false;  // an elevated copy ran and was waited for
    std::optional<bool> yonetimHakki_;  // asked once
    // The program's file held is not proven to be its running image.
    bool kimlikKanitsiz_ = false;
};

// The date as YYYY-MM-DD, and the time of day as HH:MM:SS.
std::string tarihMetni(const YerelSaat& t);
std::string saatMetni(const YerelSaat& t);
// Names of the files staged during an installation: never an add-in extension.
bool geciciDosyaMi(std::string_view ad);
// A name with one of the extensions of the add-in's files (.arb, .bmp, ...).
bool eklentiDosyasiMi(std::string_view ad);
// A registry string: UTF-16LE bytes up to the first NUL, as UTF-8.
std::string kayitMetni(std::string_view bayt);
// The cause of a run whose targets failed: the first error, and how many more.
std::string hataNedeni(std::string_view ne, const std::vector<std::string>& hatalar);
// Appends a blank and one argument to a Windows command line, quoted so that the C
// runtime gives it back unchanged.
void argumaniEkle(std::string& satir, std::string_view arguman);

}  // namespace vornik

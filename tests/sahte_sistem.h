// An in-memory machine for the unit tests: a case-insensitive file system,
// registry, environment, process list, message boxes and the elevated start,
// every operation of which can be made to fail.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sistem.h"

namespace vornik {

// The arguments of a Windows command line's parameters, split as the C runtime
// splits them for main (backslashes count only before a quote).
std::vector<std::string> komutSatiriniBol(std::string_view satir);

class SahteSistem : public Sistem {
public:
    SahteSistem();

    // --- Arranging the machine ---
    void klasorEkle(std::string_view yol);                               // with all parents
    void dosyaEkle(std::string_view yol, std::string_view icerik = "");  // with all parents
    // A symbolic link at yol (its parent must exist), leading to hedef.
    void bagEkle(std::string_view yol, std::string_view hedef);
    // A junction (or a volume mounted in a folder) at yol, leading to hedef, made
    // by an administrator or by a user without those rights.
    void baglantiEkle(std::string_view yol, std::string_view hedef, bool yoneticiYapti);
    // A short 8.3 name of what stands at yol, by which it can be reached too.
    void kisaAdEkle(std::string_view yol, std::string_view kisa);
    // A power loss: what was written and not written through to the disk (the
    // data of files never flushed) reads as zeros; names, renames included, stay.
    void elektrikKesildi();
    // A second name (hard link) of the file at yol.
    void sertBagEkle(std::string_view yol, std::string_view ad);
    // Who owns what stands at yol (not followed): the account that made it, or
    // "SYSTEM", "Administrators" or another user's name.
    void sahibiYap(std::string_view yol, std::string_view sahip) {
        if (Dugum* d = bul(yol, false)) d->sahip = sahip;
    }
    // Another process holds an oplock on the file at yol: one that never
    // acknowledges its break (a user's), which the log's open refuses after its
    // short retry, or one that lets go at once (the indexer), after which the
    // open goes on.
    void oplokKoy(std::string_view yol, bool birakir = false) { oploklar_[anahtar(yol, false)] = birakir; }
    void agacKaldir(std::string_view yol);  // the name and everything below it
    // Exchanges what stands at two names, with everything below them, as a user
    // swapping a folder for a link would (renameat2 with RENAME_EXCHANGE).
    void takas(std::string_view a, std::string_view b);
    void yazmayiEngelle(std::string_view klasor) { yazilamaz_.push_back(anahtar(klasor)); }
    // A folder where the unelevated token linked to the process's (its user's,
    // without the elevation) may not create files: SYSTEM's temporary folder, one
    // only administrators write. Only an elevated process has such a token.
    void kullaniciYazamaz(std::string_view klasor) { kullaniciYazamaz_.insert(anahtar(klasor)); }
    bool bagliJeton = true;  // the process is elevated, with its user's token linked
    // A folder whose own DACL lets Users, Authenticated Users, Everyone or
    // INTERACTIVE create files in it (one that inherits such rights).
    void herkesEkleyebilir(std::string_view klasor) { herkesEkleyebilir_.insert(anahtar(klasor, false)); }
    // Whether what stands at yol (not followed) has a DACL of its own, not
    // inherited: SYSTEM and the Administrators full control, nobody else.
    bool yalnizYoneticilerinMi(std::string_view yol) const {
        const Dugum* d = bul(yol, false);
        return d && d->yalnizYoneticiler;
    }
    // Volumes (a path's beginning: "C:", "\\sunucu\pay") where Windows or the file
    // system lacks the Ex forms of delete and rename (a network share, FAT, an older
    // Windows). There a removed name stays listed while another program holds the
    // file, and a read-only file is removed or renamed over only by clearing its
    // attribute, which a file with a second name keeps.
    std::set<std::string> exsizBirimler;
    // Another program (an antivirus scan, the indexer) holds the file at yol open,
    // for so many waits (bekle), or until birak.
    void tut(std::string_view yol, int bekleme = 1 << 30);
    // An antivirus scanner: it opens every file written once its writer closes
    // it, sharing reads and removal but not writes, and holds it for three waits.
    bool tarayici = false;
    void birak();  // every program holding a file lets go
    void saltOkunurYap(std::string_view yol);
    bool saltOkunurMu(std::string_view yol) const;
    void kayitMetniKoy(KayitKoku kok, std::string_view anahtar, std::u16string_view metin, uint32_t tur = REG_SZ_TURU);
    // Values by root, key and value name ("" for the default value).
    std::map<std::tuple<KayitKoku, std::string, std::string>, KayitDegeri> kayit;
    // A value as text: a string, a list with "|" between its strings, a number;
    // "(yok)" when missing.
    std::string kayitMetni(KayitKoku kok, std::string_view anahtar, std::string_view ad) const;
    std::vector<std::string> kayitAnahtarlari() const;  // "HKLM\\key", every key that has values
    std::map<BilinenKlasor, std::string> bilinen{
        {BilinenKlasor::programDosyalari, "C:\\Program Files"},
        {BilinenKlasor::yerelUygulamaVerisi, "C:\\Users\\kullanici\\AppData\\Local"},
        {BilinenKlasor::windows, "C:\\Windows"},
    };
    std::string programBaytlari = "MZ kurulum programı";
    std::map<std::string, std::string> ortam;
    std::optional<std::string> gecici = "C:\\Users\\kullanici\\AppData\\Local\\Temp\\";
    Sonuc<std::string> program{"C:\\indirilen\\VornikRudir-Kurulum.exe", {}};
    YerelSaat saat{9, 5, 7, 2026, 12, 15};
    // Process lists seen by successive looks; the last one stays.
    std::deque<std::vector<std::string>> surecler;
    // Answers of successive message boxes; 1 (OK) once they run out.
    std::deque<int> cevaplar;
    YukseltmeSonucu yukseltme{YukseltmeSonucu::Durum::bitti, 0};
    // When set, the elevated copy runs here, in another logon (its own registry and
    // drives), given the arguments as its C runtime would split them; its result
    // is what the first process gets.
    std::function<YukseltmeSonucu(const std::vector<std::string>& argumanlar)> yukseltilmisKopya;
    // Why the program's file held is not its running image; empty: proven.
    std::string programKimligiHatasi;
    bool masaustu = true;  // the window station is visible
    // Makes an operation fail: given the operation's name and path, returns the
    // error text, or an empty text to let it go on.
    std::function<std::string(std::string_view islem, std::string_view yol)> ariza;
    // Called before every operation on the file system, before ariza: a test may
    // change what stands at a name between any two calls.
    std::function<void(std::string_view islem, std::string_view yol)> oncesinde;
    bool yonetici = false;  // the run has administrator rights
    std::string hesap = "kullanici";  // the account the run's process has, the owner of what it makes
    // Windows is confirmed to refuse, for this process, junctions made without
    // administrator rights (the redirection trust policy is in force).
    bool yonlendirmeGuveni = false;

    // --- Reading what happened ---
    // These follow links, as a program reading the path would.
    bool varMi(std::string_view yol) const;
    bool klasorMu(std::string_view yol) const;
    std::string icerik(std::string_view yol) const;
    std::vector<std::string> tumYollar() const;  // every path, in its stored spelling
    // Every node by path: "klasör", "bağ <target>" or the file's content.
    std::map<std::string, std::string> goruntu() const;
    struct Kutu {
        std::string metin, baslik;
        unsigned stil;
    };
    std::vector<Kutu> kutular;
    std::string cikti;
    std::vector<std::string> yukseltmeCagrilari;  // "program parameters"
    std::vector<std::string> baslatilanlar;       // "program parameters", not waited for
    int beklemeler = 0;
    std::set<std::string> msiUrunleri;  // UpgradeCodes of the products Windows Installer has
    std::vector<std::string> degisiklikler;       // "op path" for every change made
    std::vector<std::string> okunanlar;           // files whose content was compared

    // --- Sistem ---
    std::optional<KayitDegeri> kayitDegeri(KayitKoku kok, std::string_view anahtar, std::string_view ad) override;
    Hata kayitYaz(KayitKoku kok, std::string_view anahtar, std::span<const KayitYazimi> degerler) override;
    Hata kayitSil(KayitKoku kok, std::string_view anahtar) override;
    std::optional<std::string> ortamDegiskeni(std::string_view ad) override;
    Sonuc<std::vector<Girdi>> klasorListele(std::string_view yol) override;
    Sonuc<bool> yolSorgula(std::string_view yol) override;
    Sonuc<std::unique_ptr<Klasor>> klasorAc(std::string_view yol, bool baglariIzle) override;
    bool yonetimHakkiVar() override { return yonetici; }
    Hata dosyayaEkle(std::string_view yol, std::string_view veri, LogKurali kural) override;
    bool sistemHesabiMi() override { return hesap == "SYSTEM"; }
    Hata yoneticiKlasoru(std::string_view yol) override;
    // What a folder held open may do: the same operations by path, the path taken
    // from where the folder stands now.
    YolTuru yolTuru(std::string_view yol) const;
    Sonuc<std::string> mutlakYol(std::string_view yol) override;
    std::optional<std::string> geciciKlasor() override { return gecici; }
    std::optional<std::string> bilinenKlasor(BilinenKlasor k) override {
        auto it = bilinen.find(k);
        if (it == bilinen.end()) return std::nullopt;
        return it->second;
    }
    Sonuc<std::string> programYolu() override { return program; }
    Sonuc<std::span<const std::byte>> programIcerigi() override {
        return {std::as_bytes(std::span(programBaytlari)), {}};
    }
    Hata programKimligi() override { return programKimligiHatasi.empty() ? Hata{} : Hata::yeni(programKimligiHatasi); }
    Hata yenidenBaslatmadaSil(std::string_view yol) override;
    void ciktiYaz(std::string_view metin) override { cikti += metin; }
    YerelSaat yerelSaat() override { return saat; }
    int64_t simdiNs() override { return ++saatNs_; }
    std::vector<std::string> surecAdlari() override;
    bool etkilesimliMasaustuVarMi() override { return masaustu; }
    int mesajKutusu(std::string_view metin, std::string_view baslik, unsigned stil) override;
    YukseltmeSonucu yoneticiOlarakCalistir(std::string_view program, std::string_view parametreler) override;
    bool msiUrunuVarMi(std::string_view kod) override { return msiUrunleri.count(std::string(kod)) > 0; }
    Hata surecBaslat(std::string_view program, std::string_view parametreler) override;
    Hata surecleriBekle(std::span<const uint64_t> tutamaclar) override;
    void bekle(uint32_t) override;
    // Windows starting again: carries out its list of removals (a folder that
    // still holds something stays), and the list is gone.
    void yenidenBaslat();

    // --- The run's lock, and a run that must end at once ---
    // Answers of successive lock requests; alindi once they run out.
    std::deque<KilitSonucu> kilitCevaplari;
    std::vector<std::string> kilitIstekleri;  // "name milliseconds"
    bool ustSurecKilitSahibi = false;         // the process that started this one holds the lock
    // A run, by the handle this process was handed for it, that holds the lock
    // while its last box waits for the user: every wait for the lock ends with it
    // held, until a wait for that run's end has returned.
    std::optional<uint64_t> kutudaBekleyenKilitSahibi;
    std::vector<uint64_t> beklenenSurecler;  // handles waited for, in order
    struct AcilCikis {
        std::string logDosyasi;
        bool sessiz = false;
        LogKurali kural = LogKurali::olagan;
    };
    std::optional<AcilCikis> acilCikis;
    KilitSonucu kilitAl(std::string_view ad, uint32_t beklemeMs) override;
    bool ustSurecKilitSahibiMi(std::string_view) override { return ustSurecKilitSahibi; }
    void acilCikisHazirla(std::string_view logDosyasi, bool sessiz, LogKurali kural) override {
        acilCikis = AcilCikis{std::string(logDosyasi), sessiz, kural};
    }

    static constexpr const char* calismaKlasoru = "C:\\calisma";
    static constexpr const char* bulunamadi = "The system cannot find the file specified.";
    static constexpr const char* erisimYok = "Access is denied.";

private:
    friend class SahteKlasor;
    struct Dugum {
        std::string yol;      // as first spelt
        uint64_t kimlik = 0;  // what a handle holds on to
        bool klasor = false;
        std::shared_ptr<std::string> icerik;  // shared by the names of a hard-linked file
        std::optional<std::string> bag;       // a link's target
        bool saltOkunur = false;
        bool silinecek = false;  // removed, listed until the program holding it lets go
        std::string sahip;                    // the owner's account
        bool baglanti = false;                // the link is a junction, not a symbolic link
        bool yoneticinin = false;             // made by an administrator
        bool yalnizYoneticiler = false;       // its own DACL: SYSTEM and the Administrators only
    };
    static std::string duzYol(std::string_view yol);  // without the extended-length prefix, cleaned
    static std::string katla(std::string_view duz);   // the key of a cleaned path: Windows' name rule
    // Where a path leads: every link on the way followed, the last element only
    // when sonunuIzle.
    std::string yer(std::string_view yol, bool sonunuIzle) const;
    std::string anahtar(std::string_view yol, bool sonunuIzle = true) const { return katla(yer(yol, sonunuIzle)); }
    Hata arizaVarMi(std::string_view islem, std::string_view yol);
    Dugum* bul(std::string_view yol, bool sonunuIzle = true);
    const Dugum* bul(std::string_view yol, bool sonunuIzle = true) const;
    bool ustKlasorVarMi(std::string_view yol) const;
    bool yazilamazMi(std::string_view yol) const;
    bool exsizMi(std::string_view yol) const;
    // Removes a node on a volume without the Ex forms while a program holds it:
    // listed, as removed, until it lets go.
    void tutuluyorsaBekleyenYap(const Dugum& d);

    // The path at which the node kimlik stands now; empty once it is gone.
    std::string neredeyse(uint64_t kimlik) const;
    Dugum& yeniDugum(const std::string& yol, bool klasor, std::shared_ptr<std::string> icerik = {},
                     std::optional<std::string> bag = {});
    // Moves a node, with everything below it, to a new path.
    void tasi(const std::string& eski, const std::string& yeni);

    std::map<std::string, Dugum> dugumler_;
    std::map<std::string, std::string> kisaAdlar_;          // folded short path -> the path it names
    std::set<std::shared_ptr<std::string>> diskteOlmayan_;  // contents written, not yet flushed
    uint64_t sonKimlik_ = 0;
    std::vector<std::string> yazilamaz_;
    std::set<std::string> kullaniciYazamaz_;
    std::set<std::string> herkesEkleyebilir_;
    std::map<uint64_t, int> tutulanlar_;  // node -> waits until its holder lets go
    std::map<std::string, bool> oploklar_;  // files another process holds an oplock on -> it lets go
    int64_t saatNs_ = 1'700'000'000'000'000'000;
};

}  // namespace vornik

#include "kurulum.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "yol.h"

namespace vornik {

namespace {

const std::string_view bulunamadiMesaji =
    "Alphacam kurulumu bulunamadı.\n"
    "\n"
    "Alphacam'i kurup tekrar deneyin. Kurulum farklı bir klasördeyse, dağıtım dosyalarını elle "
    "Alphacam'in Startup (başlangıç) klasörüne kopyalayın:\n"
    "  Hexagon: <ALPHACAM>\\LICOMDIR\\VBMacros\\Startup\\\n"
    "  Vero 2019 R1: <Kurulum>\\StartUp\\";

std::string hataMesaji(const std::vector<std::string>& hatalar) {
    std::string m = "Kurulumda hata oluştu:";
    for (const std::string& h : hatalar) m += "\n" + h;
    m += "\n\n"
         "Alphacam AÇIKSA kapatıp kurulumu yeniden çalıştırın (açık eklenti dosyaları kilitlidir). "
         "Hata sürerse kurulumu sağ tık > 'Yönetici olarak çalıştır' ile başlatın.";
    return m;
}

// The value of a switch /ad=<value>, its name in any letter case; quotes a caller
// left around it go. None when a is not that switch.
std::optional<std::string_view> anahtarDegeri(std::string_view a, std::string_view ad) {
    if (a.size() < ad.size() || !kelimeyleAyniMi(a.substr(0, ad.size()), ad)) return std::nullopt;
    std::string_view d = a.substr(ad.size());
    if (d.size() >= 2 && d.front() == '"' && d.back() == '"') d = d.substr(1, d.size() - 2);
    return d;
}

// A decimal number from 1 to 4294967295 other than those that tell a deployment
// tool the run succeeded (0) or that the machine restarts (3010, 1641).
std::optional<uint32_t> alphacamAcikKoduOku(std::string_view d) {
    uint64_t n = 0;
    if (d.empty() || d.size() > 10 || d.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::from_chars(d.data(), d.data() + d.size(), n);
    if (n == 0 || n > UINT32_MAX || n == 3010 || n == 1641) return std::nullopt;
    return static_cast<uint32_t>(n);
}

}  // namespace

std::string hataNedeni(std::string_view ne, const std::vector<std::string>& hatalar) {
    std::string n = std::string(ne) + ": " + hatalar.front();
    if (hatalar.size() > 1) n += bicimle(" (ve %d hata daha)", {hatalar.size() - 1});
    return n;
}

void Kurulum::anahtarlariTara(std::span<const std::string> argumanlar) {
    // Besides its own, the silent switches that deployment tools pass to other
    // installers (NSIS, Inno Setup, MSI).
    constexpr std::string_view sessizAnahtarlar[] = {"/sessiz", "/S", "/silent", "/verysilent", "/quiet"};
    constexpr std::string_view yardimAnahtarlari[] = {"/?", "/h", "/help"};
    constexpr std::string_view logOnEki = "/LOG=";
    constexpr std::string_view hedefOnEki = "/hedef=";
    for (const std::string& a : argumanlar) {
        if (a.starts_with(hedefOnEki) && istenenHedefler.size() <= istenenHedefSiniri) {
            // Past the limits, a text no discovery gives stands for the rest.
            const std::string_view hedef = std::string_view(a).substr(hedefOnEki.size());
            istenenHedefler.push_back(
                std::string(istenenHedefler.size() < istenenHedefSiniri && hedef.size() <= istenenHedefUzunlukSiniri
                                ? hedef
                                : istenenHedefSiniriMetni));
        }
        if (kelimeyleAyniMi(a, "/yukselt")) yukseltilmis = true;
        if (kelimeyleAyniMi(a, "/kaldir")) kaldir = true;
        if (a == "/kopyayiSil=makine") kopyaSilmeKapsami = KayitKoku::makine;
        if (a == "/kopyayiSil=kullanici") kopyaSilmeKapsami = KayitKoku::kullanici;
        if (a.starts_with("/bekle=")) {
            uint64_t t = 0;
            const char* son = a.data() + a.size();
            if (std::from_chars(a.data() + 7, son, t).ptr == son && t != 0) beklenecekSurecler.push_back(t);
        }
        if (kelimeyleAyniMi(a, "/msi")) msi = true;
        if (kelimeyleAyniMi(a, "/dogrula")) dogrulanacakSurum = ayar_.surum;
        if (std::optional<std::string_view> d = anahtarDegeri(a, "/dogrula=")) {
            dogrulanacakSurum = d->empty() ? ayar_.surum : *d;
        }
        if (std::optional<std::string_view> d = anahtarDegeri(a, "/cikar=")) cikarilacakKlasor = *d;
        if (std::optional<std::string_view> d = anahtarDegeri(a, "/alphacamAcikKodu=")) {
            const std::optional<uint32_t> kod = alphacamAcikKoduOku(*d);
            alphacamAcikKodu = kod.value_or(varsayilanAlphacamAcikKodu);
            if (kod) {
                reddedilenAlphacamAcikKodu.reset();
            } else {
                reddedilenAlphacamAcikKodu = *d;
            }
        }
        for (std::string_view s : sessizAnahtarlar) sessiz = sessiz || kelimeyleAyniMi(a, s);
        for (std::string_view s : yardimAnahtarlari) yardim = yardim || kelimeyleAyniMi(a, s);
        if (a.size() > logOnEki.size() &&
            kelimeyleAyniMi(std::string_view(a).substr(0, logOnEki.size()), logOnEki)) {
            // The C runtime takes the quotes of /LOG="C:\a b\x.log" away; a caller
            // that splits its command line otherwise may leave them.
            std::string_view yol = std::string_view(a).substr(logOnEki.size());
            if (yol.size() >= 2 && yol.front() == '"' && yol.back() == '"') yol = yol.substr(1, yol.size() - 2);
            logAnahtari = yol;
        }
    }
}

int Kurulum::kur(std::span<const std::string> argumanlar) {
    anahtarlariTara(argumanlar);
    if (yardim) {
        yardimGoster();
        return 0;
    }
    // A check for a detection rule asks nobody anything, and waits for a run in
    // progress as a silent run does.
    if (dogrulanacakSurum) sessiz = true;
    // Without a desktop nobody could answer a box: the run goes on as a silent one.
    const bool masaustuYok = !sessiz && !os_.etkilesimliMasaustuVarMi();
    if (masaustuYok) sessiz = true;
    // The elevated copy logs where a run without the switch does: a path that a
    // standard user chose is never one that an administrator's process appends to.
    if (!logAnahtari.empty() && !yukseltilmis) {
        Sonuc<std::string> mutlak = os_.mutlakYol(logAnahtari);
        if (!mutlak.hata) secilenLog_ = std::move(mutlak.deger);
    }
    // SYSTEM's default log goes where administrators look, when that folder keeps
    // users out; the reason it does not is told once the log has begun.
    Hata sistemLogu;
    if (secilenLog_.empty() && !yukseltilmis && os_.sistemHesabiMi()) sistemLogu = sistemLogKlasorunuSec();
    // The elevated copy's default log follows the user's TEMP, which a process of
    // the user can set: an administrator's process appends to it only where the
    // user could have made the same file.
    os_.acilCikisHazirla(logDosyasi(), sessiz, logKurali());

    logYaz(kaldir ? "başlangıç: dagitim=%q eski=%q surum=%s yukseltilmis=%v kaldir=true"
                  : "başlangıç: dagitim=%q eski=%q surum=%s yukseltilmis=%v",
           ayar_.dagitim, ayar_.eski, ayar_.surum, yukseltilmis);
    logYaz("tarih: %s", tarihMetni(os_.yerelSaat()));
    if (masaustuYok) logYaz("etkileşimli masaüstü yok: mesajlar yalnızca loga yazılır (sessiz kip)");
    if (reddedilenAlphacamAcikKodu) {
        logYaz("/alphacamAcikKodu= reddedildi: %q (1 ile 4294967295 arası bir ondalık sayı olmalı; 0, 3010 ve 1641 "
               "olamaz); Alphacam açıkken çıkış kodu: %d",
               *reddedilenAlphacamAcikKodu, alphacamAcikKodu);
    } else if (alphacamAcikKodu != varsayilanAlphacamAcikKodu) {
        logYaz("Alphacam açıkken çıkış kodu: %d", alphacamAcikKodu);
    }
    if (sistemLogu) logYaz("Windows'un log klasörü kullanılmadı: %v", sistemLogu);

    // The installer's own data before anything acts on the machine: a damaged
    // name could write or remove a file of someone else's. A removal reads no
    // content, so it checks the index and the settings only; a check or an
    // extraction reads them whatever else is given.
    const bool icerikler = !kopyaSilmeKapsami && (!kaldir || dogrulanacakSurum || cikarilacakKlasor);
#ifdef KURULUM_DENETIM_SURESI
    // The benchmark's build (tools/olcum.sh): the check's own time, in the log.
    const int64_t denetimBasi = os_.simdiNs();
    const Hata bozuk = payload_.denetle(ayar_, icerikler);
    logYaz("denetim süresi: %d µs", (os_.simdiNs() - denetimBasi) / 1000);
#else
    const Hata bozuk = payload_.denetle(ayar_, icerikler);
#endif
    if (bozuk) {
        mesaj(bicimle("Kurulum dosyası bozuk: %v.\n\nYeniden indirin.", {bozuk}), stilHata);
        nedenKoy(bicimle("kurulum dosyası bozuk: %v", {bozuk}));
        return bitir(cikisBozukKurulum);
    }
    // Before anything is elevated or written: what this run would copy, or ask to
    // be elevated, must be its own program. And with UAC off, "runas" starts the
    // copy without administrator rights.
    std::string_view son;  // the box of a run that ends here
    if (Hata h = os_.programKimligi()) {
        logYaz("PROGRAM DOSYASI DOĞRULANAMADI: %v", h);
        kimlikKanitsiz_ = true;
        if (yonetici()) {
            son = kimlikMesaji;
            nedenKoy("program dosyası doğrulanamadı; yönetici haklarıyla bir şey yapılmadı");
        }
    }
    if (son.empty() && yukseltilmis && !yonetici()) {
        logYaz("YÖNETİCİ HAKKI YOK: yükseltilmiş kopya");
        son =
            "Yönetici olarak başlatılan kopyanın yönetici hakları yok; kullanıcı hesabı denetimi (UAC) kapalı "
            "olabilir.\n\nKurulumu bir yönetici hesabıyla çalıştırın ya da dağıtım aracıyla kurun.";
        nedenKoy("yönetici olarak başlatılan kopyanın yönetici hakları yok");
    }
    if (!son.empty()) mesaj(son, stilHata);
    return bitir(!son.empty() ? 1 : kopyaSilmeKapsami ? kopyayiSil(*kopyaSilmeKapsami) : calis());
}

int Kurulum::bitir(int kod) {
    // Every run that does not end with 0 says why, in one line: a box shown
    // outside silent mode is not in the log.
    if (kod != 0) logYaz("neden: %s", neden_.empty() ? std::string("ayrıntılar yukarıdaki satırlarda") : neden_);
    logYaz("çıkış kodu: %d", static_cast<uint32_t>(kod));
    return kod;
}

int Kurulum::calis() {
    if (!kilitAsamasi()) {
        nedenKoy(sessiz ? "başka bir kurulum ya da kaldırma sürüyor"
                        : "başka bir kurulum ya da kaldırma sürüyor; kullanıcı İptal'e bastı");
        return cikisBaskaKurulumSuruyor;
    }
    if (cikarilacakKlasor) return cikar();

    const std::vector<std::string> hedefler = alphacamStartupKlasorleri();
    logYaz("bulunan Startup hedefleri (%d): %v", hedefler.size(), hedefler);
    if (dogrulanacakSurum) return dogrulamayiYap(hedefler);
    if (yukseltilmis && !istenenHedeflerBulundu(hedefler)) {
        nedenKoy("yönetici olarak çalışan kopya istenen Startup klasörlerini bulamadı");
        return 1;
    }
    if (hedefler.empty()) {
        if (!kaldir) {
            mesaj(bulunamadiMesaji, stilHata);
            nedenKoy("Alphacam kurulumu bulunamadı");
            return 1;
        }
        // Alphacam gone before the add-in: its entry still goes.
        if (!kayitVar(KayitKoku::makine) && !kayitVar(KayitKoku::kullanici)) {
            mesaj("Alphacam kurulumu bulunamadı; kaldırılacak bir şey yok.", stilBilgi);
            return 0;
        }
    }

    // A run with administrator rights (elevated, or SYSTEM) has what an elevation
    // would give: a folder it cannot write fails its target, as in the elevated
    // copy, and exit 2 ("needed administrator rights") is never its answer.
    if (!yukseltilmis && !yonetici()) {
        if (std::optional<int> kod = yazmaIzniAsamasi(hedefler)) {
            // The elevated copy worked per machine; the user's own entry is this
            // process's to remove (the copy may see another administrator's).
            if (*kod == 0 && yukseltmeYapildi_ && kayitVar(KayitKoku::kullanici)) {
                if (Hata h = kaydiKaldir(KayitKoku::kullanici)) logYaz("UYGULAMA KAYDI HATASI: %v", h);
            }
            return *kod;
        }
    }

    if (!alphacamKapisi()) return static_cast<int>(alphacamAcikKodu);
    return kaldir ? kaldirmayiYap(hedefler) : kurulumuYap(hedefler);
}

int Kurulum::kurulumuYap(const std::vector<std::string>& hedefler) {
    // Over another release, the change is said; an earlier one is installed too
    // (the MSI package refuses that; the executable is what puts a release back).
    for (KayitKoku kapsam : {KayitKoku::makine, KayitKoku::kullanici}) {
        const std::optional<KayitDegeri> kayitli = os_.kayitDegeri(kapsam, kayitAnahtari(), "DisplayVersion");
        if (!kayitli || !kayitVar(kapsam)) continue;
        const std::string eski = kayitMetni(kayitli->veri);
        if (eski != ayar_.surum) logYaz("sürüm değişiyor: %s → %s (%s)", eski, ayar_.surum, kayitYolu(kapsam));
    }
    std::vector<std::string> hatalar, kurulanlar, kurulamayanlar;
    for (const std::string& hedef : hedefler) {
        const std::string dagitimKlasoru = yolBirlestir(hedef, ayar_.dagitim);
        Sonuc<std::unique_ptr<Klasor>> t = hedefiAc(hedef);
        if (Hata h = t.hata ? t.hata : dagitimaKur(*t.deger)) {
            logYaz("YAZMA HATASI %s: %v", dagitimKlasoru, h);
            hatalar.push_back(dagitimKlasoru + " : " + h.metin);
            kurulamayanlar.push_back(dagitimKlasoru);
        } else {
            logYaz("kuruldu: %s", dagitimKlasoru);
            kurulanlar.push_back(dagitimKlasoru);
        }
    }
    // The entry once the add-in is somewhere; a run that installed nothing leaves
    // an earlier one as it was.
    if (!kurulanlar.empty()) {
        Hata h;
        if (msi || os_.msiUrunuVarMi(ayar_.msiYukseltmeKodu)) {
            // Windows Installer's entry stands for the product; a standalone one
            // left from before goes (with the rights the package runs with).
            logYaz("uygulama kaydı Windows Installer'ın: %s", ayar_.msiYukseltmeKodu);
            if (msi && yonetici()) h = kaydiKaldir(KayitKoku::makine);
        } else {
            h = kaydiYaz(kurulanlar, kurulamayanlar);
        }
        if (h) {
            logYaz("UYGULAMA KAYDI HATASI: %v", h);
            hatalar.push_back("Uygulamalar listesi kaydı : " + h.metin);
        }
    }
    const size_t basarili = kurulanlar.size();

    if (!hatalar.empty()) {
        mesaj(hataMesaji(hatalar), stilHata);
        nedenKoy(hataNedeni("kurulumda hata", hatalar));
        return 1;
    }
    std::string tamam = urunAdi() + " kuruldu";
    if (basarili > 1) tamam += bicimle(" (%d Alphacam kurulumuna)", {basarili});
    tamam += ".\n\nŞimdi Alphacam'i açın; eklenti ribbon'da görünür.";
    mesaj(tamam, stilBilgi);
    return 0;
}

Sonuc<std::vector<Girdi>> Kurulum::listele(Klasor& klasor) {
    return siraliGirdiler(klasor.listele());
}

Sonuc<std::vector<Girdi>> Kurulum::listele(std::string_view yol) {
    return siraliGirdiler(os_.klasorListele(yol));
}

Sonuc<std::vector<Girdi>> Kurulum::siraliGirdiler(Sonuc<std::vector<Girdi>> s) {
    std::sort(s.deger.begin(), s.deger.end(), [](const Girdi& a, const Girdi& b) { return a.ad < b.ad; });
    return s;
}

}  // namespace vornik

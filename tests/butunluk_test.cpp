// Nothing lost, nothing misreported: a failure injected at every single call to
// the machine, and at every pair of calls, while installing for the first time,
// updating an earlier release, and removing the add-in. After every run each
// add-in file holds the whole old or the whole new bytes, a failed update keeps
// the earlier release whole, nothing outside the Startup folder and the kept
// uninstaller changes, the Apps & Features entry always has its uninstaller whole,
// a failure leaves the earlier entry, and exit code 0 means the result is complete.
#include "kurulum_ortami.h"

namespace vornik {
namespace {

constexpr const char* startup = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup";
constexpr const char* logYolu = "C:\\Users\\kullanici\\AppData\\Local\\Temp\\vornik-kurulum-Vornik_Rudir.log";
const std::string dagitim = std::string(startup) + "\\Vornik Rudir";
const std::string onceki = std::string(startup) + "\\VornikRudir";

enum class Senaryo { ilkKurulum, guncelleme, kaldirma };

// The payload's files, new and old.
const std::map<std::string, std::string> yeniler{
    {"Ikon.bmp", "BM"}, {"Vornik Rudir.arb", "ARB"}, {"Vornik Rudir.txt", "$1 Vornik"}};
const std::map<std::string, std::string> eskiler{
    {"Ikon.bmp", "eski ikon"}, {"Vornik Rudir.arb", "eski arb"}, {"Vornik Rudir.txt", "eski txt"}};
const std::string kopyaYolu = std::string(kullaniciKaldiricisi) + "\\kaldir.exe";
constexpr const char* eskiKopya = "MZ 1.3.0";

struct Makine {
    SahteSistem os;
    PayloadAgaci payload{kucukPayload(), sevkAyarlari};
    Kurulum kurulum{os, sevkAyarlari, payload};

    explicit Makine(Senaryo s) {
        hexagonMakinesi(os);
        os.klasorEkle(startup);
        os.dosyaEkle("C:\\Disari\\degerli.doc", "dokunulmaz");
        if (s == Senaryo::ilkKurulum) return;
        // The earlier release: its own folder name, and a file the new one drops.
        for (const auto& [ad, icerik] : s == Senaryo::kaldirma ? yeniler : eskiler) {
            os.dosyaEkle(dagitim + "\\" + ad, icerik);
        }
        os.dosyaEkle(dagitim + "\\Dusen.bmp", "düşen");
        os.dosyaEkle(onceki + "\\a.arb", "önceki");
        os.dosyaEkle(onceki + "\\alt\\b.txt", "önceki alt");
        // The earlier release's entry (a removal finds the same release's).
        const bool kaldirma = s == Senaryo::kaldirma;
        os.dosyaEkle(kopyaYolu, kaldirma ? os.programBaytlari : eskiKopya);
        os.kayitMetniKoy(KayitKoku::kullanici, kaldirmaAnahtari, u"\"" + utf16ya(kopyaYolu) + u"\" /kaldir");
        os.kayit[{KayitKoku::kullanici, kaldirmaAnahtari, "UninstallString"}] =
            os.kayit[{KayitKoku::kullanici, kaldirmaAnahtari, ""}];
        os.kayit.erase({KayitKoku::kullanici, kaldirmaAnahtari, ""});
        os.kayitMetniKoy(KayitKoku::kullanici, "surum", kaldirma ? u"1.4.0" : u"1.3.0");
        os.kayit[{KayitKoku::kullanici, kaldirmaAnahtari, "DisplayVersion"}] =
            os.kayit[{KayitKoku::kullanici, "surum", ""}];
        os.kayit.erase({KayitKoku::kullanici, "surum", ""});
    }
    // The entry's version, "(yok)" without one; the kept copy's bytes.
    std::string kayitSurumu() const { return os.kayitMetni(KayitKoku::kullanici, kaldirmaAnahtari, "DisplayVersion"); }
    std::optional<std::string> kopya() const {
        return os.varMi(kopyaYolu) ? std::optional<std::string>(os.icerik(kopyaYolu)) : std::nullopt;
    }
    int calistir(Senaryo s) {
        return kurulum.kur(std::vector<std::string>{"/S", s == Senaryo::kaldirma ? "/kaldir" : "/S"});
    }
    std::map<std::string, std::string> altinda(const std::string& kok) const {
        std::map<std::string, std::string> m;
        for (const auto& [y, icerik] : os.goruntu()) {
            if (y.starts_with(kok + "\\")) m[y.substr(kok.size() + 1)] = icerik;
        }
        return m;
    }
    std::map<std::string, std::string> disarisi() const {
        std::map<std::string, std::string> m;
        for (const auto& [y, icerik] : os.goruntu()) {
            // The write probe's empty file may stay where removing it was made to fail.
            const bool deneme = sonEleman(y).starts_with("vornik-yazma-testi-") && icerik.empty();
            if (!y.starts_with(std::string(startup) + "\\") && y != logYolu && !deneme && !kaldiriciYolundaMi(y)) {
                m[y] = icerik;
            }
        }
        return m;
    }
};

// Checks one run's outcome; returns what went wrong, or nothing.
std::string denetle(Senaryo s, const Makine& once, const Makine& m, int kod) {
    const std::string log = m.os.icerik(logYolu);
    const bool geriAlinamadi = log.find("geri alınamadı ") != std::string::npos;
    // The add-in installed, but its entry could not be written: said, exit 1.
    const bool kayitHatasi = log.find("UYGULAMA KAYDI HATASI") != std::string::npos;
    if (m.disarisi() != once.disarisi()) return "something outside the Startup folder changed";
    // The kept uninstaller: whole, alone in its folder but for staged copies, and
    // there whenever an entry names it.
    for (const std::string& y : m.os.tumYollar()) {
        if (kaldiriciYolundaMi(y) && ustKlasor(y) == kullaniciKaldiricisi && y != kopyaYolu &&
            !geciciDosyaMi(sonEleman(y))) {
            return "stray file " + y;
        }
    }
    const std::string kayit = m.kayitSurumu();
    const std::optional<std::string> kopya = m.kopya();
    if (kopya && *kopya != m.os.programBaytlari && *kopya != eskiKopya) return "torn uninstaller";
    if (kayit == "1.4.0" && kopya != m.os.programBaytlari) return "entry without its uninstaller";
    if (kayit == "1.3.0" && !kopya) return "earlier entry without an uninstaller";
    // In the Startup folder: the distribution folder and the earlier release only
    // (and the write probe's empty file, where removing it was made to fail).
    for (const auto& [y, icerik] : m.altinda(startup)) {
        if (y.find('\\') == std::string::npos && y != "Vornik Rudir" && y != "VornikRudir" &&
            !(y.starts_with("vornik-yazma-testi-") && icerik.empty())) {
            return "new entry " + y;
        }
    }
    const std::map<std::string, std::string> oncekiSimdi = m.altinda(onceki);
    const bool oncekiButun = oncekiSimdi == once.altinda(onceki);
    const std::map<std::string, std::string> d = m.altinda(dagitim);
    auto icerigi = [&](const std::string& ad) -> std::optional<std::string> {
        auto it = d.find(ad);
        return it == d.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    bool hepsiYeni = true, hepsiEski = true, hicbiri = true;
    for (const auto& [ad, yeni] : yeniler) {
        const std::optional<std::string> simdi = icerigi(ad);
        const std::string eski = s == Senaryo::kaldirma ? yeni : eskiler.at(ad);
        hepsiYeni = hepsiYeni && simdi == yeni;
        hepsiEski = hepsiEski && simdi == eski;
        hicbiri = hicbiri && !simdi;
        // Never torn, never another content.
        if (simdi && *simdi != yeni && *simdi != eski) return "torn " + ad;
        // Never missing in an update, but where putting it back failed and said so.
        if (!simdi && s == Senaryo::guncelleme && !geriAlinamadi) return "missing " + ad;
    }
    switch (s) {
        case Senaryo::ilkKurulum:
            if (kod == 0 && kayit != "1.4.0") return "exit 0 without the entry";
            if (kod != 0 && hicbiri && kayit != "(yok)") return "entry written for nothing installed";
            if (kod == 0 && !hepsiYeni) return "exit 0 without every file";
            if (kod != 0 && !hicbiri && !geriAlinamadi && !(hepsiYeni && kayitHatasi)) {
                return "failed first installation left files";
            }
            break;
        case Senaryo::guncelleme:
            if (kod == 0 && kayit != "1.4.0") return "exit 0 without the new entry";
            if (kod != 0 && hepsiEski && kayit != "1.3.0") return "failed update changed the entry";
            if (kod == 0 && !hepsiYeni) return "exit 0 without every file";
            if (kod == 0 && icerigi("Dusen.bmp") && log.find("eski dosya silindi") != std::string::npos) {
                return "leftover logged as removed but there";
            }
            if (kod != 0 && !geriAlinamadi && !(hepsiYeni && kayitHatasi)) {
                if (!hepsiEski) return "failed update did not keep the old files";
                if (!oncekiButun) return "failed update touched the earlier release";
                if (icerigi("Dusen.bmp") != "düşen") return "failed update lost a file of the old release";
            }
            break;
        case Senaryo::kaldirma:
            if (kod == 0 && (kayit != "(yok)" || kopya)) return "exit 0 with the entry or its uninstaller left";
            if (!hicbiri && kayit == "(yok)") return "entry removed while add-in files remain";
            if (kod == 0 && !hicbiri) return "exit 0 with add-in files left";
            if (kod == 0 && !oncekiSimdi.empty() && log.find("eski klasör silinemedi") == std::string::npos) {
                return "exit 0 with the earlier release left unlogged";
            }
            break;
    }
    if (geriAlinamadi && kod == 0) return "not restored, yet exit 0";
    return {};
}

TEST(Butunluk, HerCagridaVeHerCagriCiftindeHataSonucuBozmaz) {
    for (Senaryo s : {Senaryo::ilkKurulum, Senaryo::guncelleme, Senaryo::kaldirma}) {
        // The calls of an undisturbed run, but the log's own.
        int cagrilar = 0;
        {
            Makine m(s);
            m.os.ariza = [&](std::string_view islem, std::string_view) {
                if (islem != "append") ++cagrilar;
                return std::string();
            };
            ASSERT_EQ(m.calistir(s), 0);
        }
        ASSERT_GT(cagrilar, 10);
        int calisma = 0;
        for (int i = 1; i <= cagrilar; ++i) {
            for (int j = i; j <= cagrilar; ++j) {  // j == i: the single failure
                Makine once(s), m(s);
                int sayac = 0;
                m.os.ariza = [&](std::string_view islem, std::string_view) {
                    if (islem == "append") return std::string();
                    ++sayac;
                    return std::string(sayac == i || sayac == j ? SahteSistem::erisimYok : "");
                };
                const int kod = m.calistir(s);
                ++calisma;
                const std::string sorun = denetle(s, once, m, kod);
                EXPECT_EQ(sorun, "") << "scenario " << static_cast<int>(s) << ", failing calls " << i << " and " << j
                                     << ", exit " << kod << "\n"
                                     << m.os.icerik(logYolu);
                if (!sorun.empty()) return;
            }
        }
        EXPECT_EQ(calisma, cagrilar * (cagrilar + 1) / 2);
    }
}

}  // namespace
}  // namespace vornik

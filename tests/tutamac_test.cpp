// A user swapping a folder for a link while the installer runs: whatever call
// the swap comes before, nothing outside the Startup folder changes. And with
// administrator rights no link on the way to a Startup folder is followed.
#include "kurulum_ortami.h"

namespace vornik {
namespace {

constexpr const char* startup = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup";
constexpr const char* disari = "C:\\Disari";
constexpr const char* logYolu = "C:\\Users\\kullanici\\AppData\\Local\\Temp\\vornik-kurulum-Vornik_Rudir.log";

std::vector<PayloadGirdisi> altKlasorluPayload() {
    std::vector<PayloadGirdisi> p = kucukPayload();
    static const unsigned char v[] = "ALT";
    p.push_back({"payload/alt", true, nullptr, 0});
    p.push_back({"payload/alt/ic.bmp", false, v, 3});
    return p;
}

// A machine with an earlier release in place, an earlier-release folder, and an
// outside folder of canaries bearing the names the installer handles.
struct TakasMakinesi {
    SahteSistem os;
    PayloadAgaci payload{altKlasorluPayload(), sevkAyarlari};
    Kurulum kurulum{os, sevkAyarlari, payload};

    TakasMakinesi() {
        hexagonMakinesi(os);
        const std::string d = std::string(startup) + "\\Vornik Rudir";
        for (const char* ad : {"Vornik Rudir.arb", "Vornik Rudir.txt", "Ikon.bmp", "Dusen.bmp", "alt\\ic.bmp",
                               ".~vornik-yeni-1-1.tmp"}) {
            os.dosyaEkle(d + "\\" + ad, std::string("eski ") + ad);
        }
        os.dosyaEkle(std::string(startup) + "\\VornikRudir\\alt\\eski.txt", "önceki sürüm");
        for (const char* ad :
             {"Vornik Rudir.arb", "Dusen.bmp", "ic.bmp", "eski.txt", ".~vornik-yeni-1-1.tmp", "degerli.doc"}) {
            os.dosyaEkle(std::string(disari) + "\\" + ad, std::string("dışarıdaki ") + ad);
        }
    }
    std::map<std::string, std::string> disarisi() const {
        std::map<std::string, std::string> m;
        for (const auto& [y, icerik] : os.goruntu()) {
            if (!y.starts_with(std::string(startup) + "\\") && y.find("vornik-kurulum-") == std::string::npos &&
                !kaldiriciYolundaMi(y)) {
                m[y] = icerik;
            }
        }
        return m;
    }
};

// Folders a user could swap (each beside a link of the same parent to the
// outside folder), for installing and removing.
TEST(Takas, HicbirCagridanOnceDisaridakiDegismez) {
    const char* klasorler[] = {"Vornik Rudir", "Vornik Rudir\\alt", "VornikRudir\\alt", "VornikRudir"};
    for (const char* klasor : klasorler) {
        for (bool kaldir : {false, true}) {
            for (bool geriAl : {false, true}) {  // swapped once, or swapped and back at the next call
                // Counted once without a swap, then a swap before every call in turn.
                int cagrilar = 0;
                {
                    TakasMakinesi m;
                    m.os.oncesinde = [&](std::string_view, std::string_view) { ++cagrilar; };
                    m.kurulum.kur(std::vector<std::string>{kaldir ? "/kaldir" : "/S", "/S"});
                }
                for (int k = 1; k <= cagrilar + 1; ++k) {
                    SCOPED_TRACE(testing::Message() << klasor << (kaldir ? ", /kaldir" : ", install")
                                                    << ", swap at call " << k << (geriAl ? " and back" : ""));
                    TakasMakinesi m;
                    const std::string asil = std::string(startup) + "\\" + klasor;
                    const std::string tuzak = ustKlasor(asil) + "\\.tuzak";
                    m.os.bagEkle(tuzak, disari);
                    const std::map<std::string, std::string> once = m.disarisi();
                    int sayac = 0;
                    m.os.oncesinde = [&](std::string_view, std::string_view) {
                        ++sayac;
                        if (sayac == k || (geriAl && sayac == k + 1)) m.os.takas(asil, tuzak);
                    };
                    m.kurulum.kur(std::vector<std::string>{kaldir ? "/kaldir" : "/S", "/S"});
                    m.os.oncesinde = nullptr;
                    EXPECT_EQ(m.disarisi(), once);
                }
            }
        }
    }
}

// The Startup folder reached through a link: followed without administrator
// rights (the user gains nothing). With them, a symbolic link is refused, naming
// it, and so is a junction, unless Windows is confirmed to refuse for this process
// those made without administrator rights and this one was made with them (a
// volume an administrator mounted in a folder). A short 8.3 element of the
// registered path is the folder it names, not a link.
TEST(Takas, YonetimHakkiylaStartupYolundakiBagIzlenmez) {
    enum Tur { sembolik, yoneticiBaglantisi, kullaniciBaglantisi, kisaAd };
    struct Durum {
        bool yonetici;
        const char* bag;     // the link (or the folder a short name names) on the way, or none
        const char* hedefi;  // where it leads (the short name)
        Tur tur;
        bool guven;  // Windows refuses junctions made by users, confirmed
        int kod;
    } durumlar[] = {
        {false, nullptr, nullptr, sembolik, false, 0},
        {true, nullptr, nullptr, sembolik, false, 0},
        {false, "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup", "C:\\Gercek\\Startup", sembolik, false, 0},
        {true, "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup", "C:\\Gercek\\Startup", sembolik, true, 1},
        {true, "C:\\ALPHACAM", "C:\\Gercek\\ALPHACAM", sembolik, true, 1},
        {true, "C:\\ALPHACAM\\LICOMDIR\\VBMacros", "C:\\Gercek\\VBMacros", sembolik, false, 1},
        {true, "C:\\ALPHACAM", "C:\\Gercek\\ALPHACAM", yoneticiBaglantisi, true, 0},
        {true, "C:\\ALPHACAM\\LICOMDIR", "C:\\Gercek\\LICOMDIR", yoneticiBaglantisi, true, 0},
        {true, "C:\\ALPHACAM", "C:\\Gercek\\ALPHACAM", yoneticiBaglantisi, false, 1},
        {true, "C:\\ALPHACAM", "C:\\Gercek\\ALPHACAM", kullaniciBaglantisi, true, 1},
        {true, "C:\\ALPHACAM", "C:\\Gercek\\ALPHACAM", kullaniciBaglantisi, false, 1},
        {false, "C:\\ALPHACAM", "C:\\Gercek\\ALPHACAM", kullaniciBaglantisi, false, 0},
        {true, "C:\\ALPHACAM", "ALPHAC~1", kisaAd, false, 0},
        {true, "C:\\ALPHACAM", "alphac~1", kisaAd, false, 0},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(testing::Message() << "administrator " << d.yonetici << ", link " << (d.bag ? d.bag : "none")
                                        << ", kind " << d.tur << ", trust " << d.guven);
        SahteSistem os;
        const PayloadAgaci p(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, p);
        hexagonMakinesi(os);
        os.yonetici = d.yonetici;
        os.yonlendirmeGuveni = d.guven;
        std::string gercek = startup;
        if (d.tur == kisaAd) {
            // The installation's root registered by its short name.
            os.klasorEkle(startup);
            os.kisaAdEkle(d.bag, d.hedefi);
            const std::string kayitli = ustKlasor(d.bag) + "\\" + d.hedefi;
            os.kayitMetniKoy(KayitKoku::makine, "SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR",
                             std::u16string(kayitli.begin(), kayitli.end()));
        } else if (d.bag) {
            gercek = std::string(d.hedefi) + std::string(startup).substr(std::string(d.bag).size());
            os.klasorEkle(gercek);
            os.klasorEkle(ustKlasor(d.bag));
            if (d.tur == sembolik) {
                os.bagEkle(d.bag, d.hedefi);
            } else {
                os.baglantiEkle(d.bag, d.hedefi, d.tur == yoneticiBaglantisi);
            }
        } else {
            os.klasorEkle(startup);
        }
        EXPECT_EQ(k.kur(std::vector<std::string>{"/S"}), d.kod);
        EXPECT_EQ(os.varMi(gercek + "\\Vornik Rudir\\Vornik Rudir.arb"), d.kod == 0);
        if (d.kod != 0) {
            const std::string hata = std::string("YAZMA HATASI ") + startup + "\\Vornik Rudir: open " + d.bag +
                                     ": is a link (symbolic link or junction), not followed";
            EXPECT_NE(os.icerik(logYolu).find(hata), std::string::npos) << os.icerik(logYolu);
        }
    }
}

}  // namespace
}  // namespace vornik

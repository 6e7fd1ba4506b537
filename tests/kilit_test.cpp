#include "kurulum_ortami.h"

namespace vornik {
namespace {

const std::string bekleniyor = "başka bir kurulum ya da kaldırma sürüyor; bitmesi 30 saniyeye kadar bekleniyor";
const std::string suruyor =
    "Başka bir Vornik Rudir kurulumu ya da kaldırması sürüyor. Bitmesini bekleyip Yeniden Dene'ye basın.";
const std::string terkSatiri = "önceki çalışma kilidi bırakmadan sona ermiş; devam ediliyor";
// Interactive: asked at once, as the holder's own window may be hidden behind.
const std::string soruluyor = "başka bir kurulum ya da kaldırma sürüyor; kullanıcıya soruluyor";
const std::string suruyorKutusu =
    "Başka bir Vornik Rudir kurulumu ya da kaldırması sürüyor. Öbür kurulumun penceresi bu pencerenin arkasında "
    "kalmış olabilir: onu bitirip Yeniden Dene'ye basın.";
const std::string sessizNeden = "neden: başka bir kurulum ya da kaldırma sürüyor";
const std::string iptalNeden = "neden: başka bir kurulum ya da kaldırma sürüyor; kullanıcı İptal'e bastı";

// A first look; silent, a wait of 30 seconds; interactive, a box at once and
// after Retry a wait of 5 seconds: what the lock's holder (another run) does in
// between is given as the stand-in's answers.
TEST(Kilit, Kararlar) {
    using enum KilitSonucu;
    const std::string basla =
        "başlangıç: dagitim=\"Vornik Rudir\" eski=\"VornikRudir|  Vornik\" surum=1.4.0 yukseltilmis=";
    struct Durum {
        const char* ne;
        std::vector<std::string> argumanlar;
        bool ustSurecSahip;
        std::deque<KilitSonucu> kilit;
        std::deque<int> cevaplar;
        int cikis;
        std::vector<std::string> istekler;  // milliseconds of each request
        std::vector<unsigned> kutuStilleri;
        std::vector<std::string> kilitSatirlari;  // between the date line and discovery (or the end)
    } durumlar[] = {
        {"boş", {}, false, {alindi}, {}, 0, {"0"}, {0x40}, {}},
        {"dolu, beklerken boşaldı", {"/sessiz"}, false, {dolu, alindi}, {}, 0, {"0", "30000"}, {}, {bekleniyor}},
        {"hep dolu, sessiz",
         {"/S"},
         false,
         {dolu, dolu},
         {},
         1618,
         {"0", "30000"},
         {},
         {bekleniyor, "MESAJ: " + suruyor, sessizNeden}},
        {"hep dolu: Yeniden Dene, sonra İptal",
         {},
         false,
         {dolu, dolu},
         {cevapYenidenDene, cevapIptal},
         1618,
         {"0", "5000"},
         {0x35, 0x35},
         {soruluyor, iptalNeden}},
        {"Yeniden Dene'den sonra boş",
         {},
         false,
         {dolu, alindi},
         {cevapYenidenDene},
         0,
         {"0", "5000"},
         {0x35, 0x40},
         {soruluyor}},
        {"kutu gösterilemedi (0)", {}, false, {dolu}, {0}, 1618, {"0"}, {0x35}, {soruluyor, iptalNeden}},
        {"terk edilmiş: bir çalışma öldürülmüş", {}, false, {terkedilmis}, {}, 0, {"0"}, {0x40}, {terkSatiri}},
        {"terk edilmiş, beklerken",
         {"/sessiz"},
         false,
         {dolu, terkedilmis},
         {},
         0,
         {"0", "30000"},
         {},
         {bekleniyor, terkSatiri}},
        // The run that started it holds the lock and waits for it: no request.
        {"kilit sahibinin yükseltilmiş kopyası", {"/yukselt"}, true, {dolu}, {}, 0, {}, {0x40}, {}},
        // By hand, or from a run that does not hold it: waits like any run.
        {"/yukselt, üst süreç sahip değil",
         {"/yukselt", "/sessiz"},
         false,
         {dolu, dolu},
         {},
         1618,
         {"0", "30000"},
         {},
         {bekleniyor, "MESAJ: " + suruyor, sessizNeden}},
        {"üst süreç sahip, /yukselt yok",
         {"/sessiz"},
         true,
         {dolu, dolu},
         {},
         1618,
         {"0", "30000"},
         {},
         {bekleniyor, "MESAJ: " + suruyor, sessizNeden}},
    };
    for (const Durum& d : durumlar) {
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\VornikRudir");
        os.ustSurecKilitSahibi = d.ustSurecSahip;
        os.yonetici = std::ranges::count(d.argumanlar, "/yukselt") > 0;  // as an elevated copy has
        os.kilitCevaplari = d.kilit;
        os.cevaplar = d.cevaplar;
        const PayloadAgaci payload(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, payload);
        EXPECT_EQ(k.kur(d.argumanlar), d.cikis) << d.ne;

        std::vector<std::string> istekler;
        for (const std::string& i : os.kilitIstekleri) istekler.push_back(i.substr(i.rfind(' ') + 1));
        EXPECT_EQ(istekler, d.istekler) << d.ne;
        for (const std::string& i : os.kilitIstekleri) EXPECT_TRUE(i.starts_with("vornik-kurulum-Vornik_Rudir ")) << i;
        std::vector<unsigned> stiller;
        for (const auto& kutu : os.kutular) stiller.push_back(kutu.stil);
        EXPECT_EQ(stiller, d.kutuStilleri) << d.ne;
        for (const auto& kutu : os.kutular) {
            if (kutu.stil == 0x35) {
                EXPECT_EQ(kutu.metin, suruyorKutusu);
            }
        }

        // The lock comes after the start and date lines, before discovery and
        // anything that writes.
        const std::vector<std::string> log = logDosyasiSatirlari(os);
        ASSERT_GE(log.size(), 3u) << d.ne;
        EXPECT_TRUE(log[0].starts_with(basla)) << d.ne;
        EXPECT_EQ(log[1], "tarih: 2026-12-15") << d.ne;
        std::vector<std::string> kilitSatirlari;
        size_t i = 2;
        for (; i + 1 < log.size() && !log[i].starts_with("bulunan Startup hedefleri"); ++i) {
            kilitSatirlari.push_back(log[i]);
        }
        EXPECT_EQ(kilitSatirlari, d.kilitSatirlari) << d.ne;
        EXPECT_EQ(log.back(), bicimle("çıkış kodu: %d", {d.cikis})) << d.ne;
        const bool kuruldu = os.varMi("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\Vornik Rudir\\Vornik Rudir.arb");
        EXPECT_EQ(kuruldu, d.cikis == 0) << d.ne;
        if (d.cikis == cikisBaskaKurulumSuruyor) {
            EXPECT_EQ(i + 1, log.size()) << d.ne;  // no discovery
            EXPECT_TRUE(os.degisiklikler.empty()) << d.ne;
            EXPECT_TRUE(os.varMi("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\VornikRudir")) << d.ne;
        }
    }
}

}  // namespace
}  // namespace vornik

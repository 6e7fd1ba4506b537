// /dogrula: one line per Startup folder on whether it holds the release intact,
// and nothing written but the log. /cikar: the distribution folder written where
// asked, and nothing else.
#include "kurulum_ortami.h"

namespace vornik {
namespace {

constexpr const char* hexagon = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup";
constexpr const char* vero = "C:\\PF\\Vero Software\\Alphacam B\\StartUp";
const std::string hexagonDagitim = std::string(hexagon) + "\\Vornik Rudir";
const std::string veroDagitim = std::string(vero) + "\\Vornik Rudir";

std::vector<std::string> dogrulamaSatirlari(const std::vector<std::string>& log) {
    std::vector<std::string> v;
    for (const std::string& s : log) {
        if (s.starts_with("doğrulama: ")) v.push_back(s);
    }
    return v;
}

// A machine with the release installed in one Startup folder (two with iki),
// then changed by degistir; the check runs interactively unless told otherwise.
TEST(Dogrula, KlasorDurumlari) {
    struct Durum {
        const char* ne;
        std::vector<std::string> argumanlar;
        bool iki;
        std::function<void(SahteSistem&)> degistir;
        int cikis;
        std::vector<std::string> satirlar;
    } durumlar[] = {
        {"sağlam, sürümsüz", {"/dogrula"}, false, {}, 0, {"sağlam: " + hexagonDagitim + ": 1.4.0"}},
        {"sağlam, sürümüyle", {"/DOGRULA=1.4.0"}, false, {}, 0, {"sağlam: " + hexagonDagitim + ": 1.4.0"}},
        {"sağlam, boş sürüm", {"/dogrula="}, false, {}, 0, {"sağlam: " + hexagonDagitim + ": 1.4.0"}},
        {"kullanıcının dosyası kurulu sürümü bozmaz",
         {"/dogrula"},
         false,
         [](SahteSistem& os) { os.dosyaEkle(hexagonDagitim + "\\notlarım.docx", "benim"); },
         0,
         {"sağlam: " + hexagonDagitim + ": 1.4.0"}},
        {"eksik dosya",
         {"/dogrula=1.4.0"},
         false,
         [](SahteSistem& os) { os.agacKaldir(hexagonDagitim + "\\Ikon.bmp"); },
         1,
         {"değişmiş: " + hexagonDagitim + ": eksik: Ikon.bmp"}},
        {"baytları değişmiş (aynı boyut)",
         {"/dogrula"},
         false,
         [](SahteSistem& os) {
             os.agacKaldir(hexagonDagitim + "\\Vornik Rudir.arb");
             os.dosyaEkle(hexagonDagitim + "\\Vornik Rudir.arb", "ARX");
         },
         1,
         {"değişmiş: " + hexagonDagitim + ": farklı: Vornik Rudir.arb"}},
        {"boyutu değişmiş",
         {"/dogrula"},
         false,
         [](SahteSistem& os) {
             os.agacKaldir(hexagonDagitim + "\\Ikon.bmp");
             os.dosyaEkle(hexagonDagitim + "\\Ikon.bmp", "BMP");
         },
         1,
         {"değişmiş: " + hexagonDagitim + ": farklı: Ikon.bmp"}},
        {"eski sürümün artık dosyası",
         {"/dogrula"},
         false,
         [](SahteSistem& os) { os.dosyaEkle(hexagonDagitim + "\\Eski Modül.vbs", "x"); },
         1,
         {"değişmiş: " + hexagonDagitim + ": artık: Eski Modül.vbs"}},
        {"yarım kalmış bir kurulumun geçici dosyası",
         {"/dogrula"},
         false,
         [](SahteSistem& os) { os.dosyaEkle(hexagonDagitim + "\\.~vornik-yeni-1-1.tmp", "x"); },
         1,
         {"değişmiş: " + hexagonDagitim + ": artık: .~vornik-yeni-1-1.tmp"}},
        {"yanında eski sürümün klasörü",
         {"/dogrula"},
         false,
         [](SahteSistem& os) { os.klasorEkle(std::string(hexagon) + "\\VornikRudir"); },
         1,
         {"değişmiş: " + hexagonDagitim + ": eski sürümün klasörü VornikRudir"}},
        {"dağıtım klasörü bir bağ",
         {"/dogrula"},
         false,
         [](SahteSistem& os) {
             os.agacKaldir(hexagonDagitim);
             os.klasorEkle("C:\\baska");
             os.bagEkle(hexagonDagitim, "C:\\baska");
         },
         1,
         {"değişmiş: " + hexagonDagitim + ": open " + hexagonDagitim +
          ": is a link (symbolic link or junction), not followed"}},
        {"kurulu değil",
         {"/dogrula"},
         false,
         [](SahteSistem& os) { os.agacKaldir(hexagonDagitim); },
         1,
         {"yok: " + hexagonDagitim}},
        {"yalnız eski sürümün klasörü",
         {"/dogrula"},
         false,
         [](SahteSistem& os) {
             os.agacKaldir(hexagonDagitim);
             os.klasorEkle(std::string(hexagon) + "\\VornikRudir");
         },
         1,
         {"başka sürüm: " + hexagonDagitim + ": eski sürümün klasörü VornikRudir"}},
        // This program knows its own release's bytes: another version is not it.
        {"kurulu olandan başka bir sürüm",
         {"/dogrula=1.6.0"},
         false,
         {},
         1,
         {"başka sürüm: " + hexagonDagitim + ": 1.4.0"}},
        {"okunamayan Startup klasörü",
         {"/dogrula"},
         false,
         [](SahteSistem& os) {
             os.ariza = [](std::string_view islem, std::string_view yol) {
                 return std::string(islem == "open" && yol == hexagon ? SahteSistem::erisimYok : "");
             };
         },
         3,
         {"okunamadı: " + hexagonDagitim + ": open " + hexagon + ": Access is denied."}},
        {"okunamayan dosya",
         {"/dogrula"},
         false,
         [](SahteSistem& os) {
             os.ariza = [](std::string_view islem, std::string_view yol) {
                 return std::string(islem == "read" && yol.ends_with(".arb") ? SahteSistem::erisimYok : "");
             };
         },
         3,
         {"okunamadı: " + hexagonDagitim + ": read " + hexagonDagitim + "\\Vornik Rudir.arb: Access is denied."}},
        {"iki klasör, ikisi de sağlam",
         {"/dogrula"},
         true,
         {},
         0,
         {"sağlam: " + hexagonDagitim + ": 1.4.0", "sağlam: " + veroDagitim + ": 1.4.0"}},
        {"iki klasör, biri eski",
         {"/dogrula"},
         true,
         [](SahteSistem& os) {
             os.agacKaldir(veroDagitim + "\\Vornik Rudir.txt");
             os.dosyaEkle(veroDagitim + "\\Vornik Rudir.txt", "$0 Vornik");
         },
         1,
         {"sağlam: " + hexagonDagitim + ": 1.4.0", "değişmiş: " + veroDagitim + ": farklı: Vornik Rudir.txt"}},
        {"iki klasör, biri okunamıyor, biri eksik",
         {"/dogrula"},
         true,
         [](SahteSistem& os) {
             os.agacKaldir(veroDagitim);
             os.ariza = [](std::string_view islem, std::string_view yol) {
                 return std::string(islem == "open" && yol == hexagon ? SahteSistem::erisimYok : "");
             };
         },
         1,
         {"okunamadı: " + hexagonDagitim + ": open " + hexagon + ": Access is denied.", "yok: " + veroDagitim}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle(hexagon);
        if (d.iki) {
            os.ortam["ProgramFiles"] = "C:\\PF";
            os.klasorEkle("C:\\PF\\Hexagon\\ALPHACAM 2023");
            os.klasorEkle(vero);
        }
        const PayloadAgaci payload(kucukPayload(), sevkAyarlari);
        ASSERT_EQ(Kurulum(os, sevkAyarlari, payload).kur(std::vector<std::string>{"/S"}), 0);
        if (d.degistir) d.degistir(os);
        os.agacKaldir(varsayilanLogYolu);
        os.degisiklikler.clear();
        os.cikti.clear();
        os.yazmayiEngelle(hexagon);  // a run that would write here would ask for elevation

        Kurulum k(os, sevkAyarlari, payload);
        EXPECT_EQ(k.kur(d.argumanlar), d.cikis);
        std::vector<std::string> beklenen;
        for (const std::string& s : d.satirlar) beklenen.push_back("doğrulama: " + s);
        const std::vector<std::string> log = logDosyasiSatirlari(os);
        EXPECT_EQ(dogrulamaSatirlari(log), beklenen);
        // The same lines on standard output, with the log's others.
        std::vector<std::string> cikti;
        for (size_t bas = 0, son; (son = os.cikti.find('\n', bas)) != std::string::npos; bas = son + 1) {
            cikti.push_back(os.cikti.substr(bas + 9, son - bas - 9));
        }
        EXPECT_EQ(cikti, log);
        EXPECT_EQ(log.back(), bicimle("çıkış kodu: %d", {d.cikis}));
        if (d.cikis != 0) EXPECT_TRUE(log[log.size() - 2].starts_with("neden: doğrulama: ")) << log[log.size() - 2];
        // Nothing but the log written, nobody asked, nothing elevated.
        for (const std::string& c : os.degisiklikler) EXPECT_EQ(c, std::string("append ") + varsayilanLogYolu);
        EXPECT_TRUE(os.kutular.empty());
        EXPECT_TRUE(os.yukseltmeCagrilari.empty());
        EXPECT_TRUE(os.baslatilanlar.empty());
    }
}

TEST(Dogrula, AlphacamYokVeKilitDolu) {
    const PayloadAgaci payload(kucukPayload(), sevkAyarlari);
    SahteSistem os;
    hexagonMakinesi(os);
    EXPECT_EQ(Kurulum(os, sevkAyarlari, payload).kur(std::vector<std::string>{"/dogrula"}), 1);
    EXPECT_EQ(logDosyasiSatirlari(os).end()[-2],
              "neden: Alphacam kurulumu bulunamadı; doğrulanacak Startup klasörü yok");

    // Waits like a silent run, interactive too: 30 seconds, then 1618, no box.
    SahteSistem dolu;
    hexagonMakinesi(dolu);
    dolu.klasorEkle(hexagon);
    dolu.kilitCevaplari = {KilitSonucu::dolu, KilitSonucu::dolu};
    EXPECT_EQ(Kurulum(dolu, sevkAyarlari, payload).kur(std::vector<std::string>{"/dogrula"}), 1618);
    EXPECT_EQ(dolu.kilitIstekleri,
              (std::vector<std::string>{"vornik-kurulum-Vornik_Rudir 0", "vornik-kurulum-Vornik_Rudir 30000"}));
    EXPECT_TRUE(dolu.kutular.empty());
}

class Cikar : public KurulumOrtami {
protected:
    std::map<std::string, std::string> dosyalar(const std::string& kok) const {
        std::map<std::string, std::string> m;
        for (const auto& [yol, icerik] : os.goruntu()) {
            if (yol.starts_with(kok + "\\")) m[yol.substr(kok.size() + 1)] = icerik;
        }
        return m;
    }
    const std::map<std::string, std::string> surum{
        {"Vornik Rudir", "klasör"},
        {"Vornik Rudir\\Ikon.bmp", "BM"},
        {"Vornik Rudir\\Vornik Rudir.arb", "ARB"},
        {"Vornik Rudir\\Vornik Rudir.txt", "$1 Vornik"},
    };
};

TEST_F(Cikar, BosKlasoreYazarBaskaBirSeyYapmaz) {
    hexagonKur();
    os.klasorEkle("C:\\Users\\kullanici\\Masaüstü\\destek");
    os.cikti.clear();
    EXPECT_EQ(calistir({"/cikar=C:\\Users\\kullanici\\Masaüstü\\destek"}), 0);
    EXPECT_EQ(dosyalar("C:\\Users\\kullanici\\Masaüstü\\destek"), surum);
    // No discovery, no Startup folder touched, no entry, no elevation.
    EXPECT_TRUE(os.klasorListele(std::string(hexagon)).deger.empty());
    EXPECT_EQ(os.kayitAnahtarlari(), (std::vector<std::string>{std::string("HKLM\\") + kayitAnahtari}));
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
    EXPECT_EQ(logSatirlari()[1], "çıkarılıyor: C:\\Users\\kullanici\\Masaüstü\\destek\\Vornik Rudir");
    EXPECT_EQ(logSatirlari().back(), "çıkarıldı: C:\\Users\\kullanici\\Masaüstü\\destek\\Vornik Rudir");
    ASSERT_EQ(os.kutular.size(), 1u);
    EXPECT_EQ(os.kutular[0].metin, "Dağıtım dosyaları yazıldı:\nC:\\Users\\kullanici\\Masaüstü\\destek\\Vornik Rudir");
    // Staged: every file written under a temporary name, then renamed.
    for (const std::string& d : os.degisiklikler) {
        if (d.starts_with("write ") && !d.ends_with(".log"))
            EXPECT_NE(d.find("\\.~vornik-yeni-"), std::string::npos) << d;
    }
}

TEST_F(Cikar, VarOlanDagitimKlasorunuGunceller_GoreliYol) {
    os.dosyaEkle("C:\\calisma\\destek\\Vornik Rudir\\Vornik Rudir.arb", "eski");
    os.dosyaEkle("C:\\calisma\\destek\\Vornik Rudir\\Eski Modül.vbs", "eski sürümün");
    os.klasorEkle("C:\\calisma\\destek\\VornikRudir");
    EXPECT_EQ(calistir({"/sessiz", "/cikar=destek"}), 0);
    // No cleanup: an earlier release's file and folder stay.
    std::map<std::string, std::string> beklenen = surum;
    beklenen["Vornik Rudir\\Eski Modül.vbs"] = "eski sürümün";
    beklenen["VornikRudir"] = "klasör";
    EXPECT_EQ(dosyalar("C:\\calisma\\destek"), beklenen);
}

TEST_F(Cikar, BaglarVeEksikKlasorReddedilir) {
    struct Durum {
        const char* ne;
        bool yonetici;
        std::function<void(SahteSistem&)> hazirla;
        std::string hata;
    } durumlar[] = {
        {"dağıtım klasörü bir bağ", false,
         [](SahteSistem& os) {
             os.klasorEkle("C:\\destek");
             os.bagEkle("C:\\destek\\Vornik Rudir", "C:\\baska");
         },
         "open C:\\destek\\Vornik Rudir: is a link (symbolic link or junction), not followed"},
        {"verilen klasör bir bağ, yönetici", true, [](SahteSistem& os) { os.bagEkle("C:\\destek", "C:\\baska"); },
         "open C:\\destek: is a link (symbolic link or junction), not followed"},
        {"verilen klasör yok", false, [](SahteSistem&) {}, std::string("open C:\\destek: ") + SahteSistem::bulunamadi},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem m;
        hexagonMakinesi(m);
        m.klasorEkle("C:\\baska");
        m.yonetici = d.yonetici;
        d.hazirla(m);
        Kurulum k(m, sevkAyarlari, payload);
        EXPECT_EQ(k.kur(std::vector<std::string>{"/S", "/cikar=C:\\destek"}), 1);
        EXPECT_TRUE(m.klasorListele("C:\\baska").deger.empty());
        const std::vector<std::string> log = logDosyasiSatirlari(m);
        EXPECT_EQ(std::ranges::count(log, "YAZMA HATASI C:\\destek\\Vornik Rudir: " + d.hata), 1);
        EXPECT_EQ(log.end()[-2], "neden: dağıtım dosyaları yazılamadı: " + d.hata);
    }
}

}  // namespace
}  // namespace vornik

#include "kurulum_ortami.h"

namespace vornik {
namespace {

using Yetki = KurulumOrtami;

TEST_F(Yetki, YazilabilirKlasordeDenemeDosyasiKalmaz) {
    os.klasorEkle("C:\\S");
    EXPECT_TRUE(kurulum.yazilabilirMi("C:\\S"));
    ASSERT_EQ(os.degisiklikler.size(), 2u);
    EXPECT_EQ(os.degisiklikler[0], "write C:\\S\\vornik-yazma-testi-1700000000000000001.tmp");
    EXPECT_EQ(os.degisiklikler[1], "remove C:\\S\\vornik-yazma-testi-1700000000000000001.tmp");
    for (const std::string& y : os.tumYollar()) EXPECT_EQ(y.find("vornik-yazma-testi"), std::string::npos) << y;
}

TEST_F(Yetki, EnYakinVarOlanAtadaDenenir) {
    os.klasorEkle("C:\\Var");
    os.dosyaEkle("C:\\Var\\dosya");
    struct Durum {
        const char* klasor;
        bool yazilabilir;
        const char* denenen;  // the folder the probe went into, or none
    } durumlar[] = {
        {"C:\\Var\\yok\\daha da yok", true, "C:\\Var"},
        {"C:\\Var\\dosya", true, "C:\\Var"},
        {"Q:\\yok\\x", false, nullptr},
    };
    for (const Durum& d : durumlar) {
        os.degisiklikler.clear();
        EXPECT_EQ(kurulum.yazilabilirMi(d.klasor), d.yazilabilir) << d.klasor;
        if (d.denenen) {
            ASSERT_FALSE(os.degisiklikler.empty());
            EXPECT_TRUE(os.degisiklikler[0].starts_with(std::string("write ") + d.denenen + "\\vornik-yazma-testi-"));
        } else {
            EXPECT_TRUE(os.degisiklikler.empty());
        }
    }
    os.yazmayiEngelle("C:\\Var");
    EXPECT_FALSE(kurulum.yazilabilirMi("C:\\Var\\yok"));
}

TEST_F(Yetki, SilinemeyenDenemeDosyasiYazilabilirSayilir) {
    os.klasorEkle("C:\\S");
    os.ariza = [](std::string_view islem, std::string_view) {
        return std::string(islem == "remove" ? SahteSistem::erisimYok : "");
    };
    EXPECT_TRUE(kurulum.yazilabilirMi("C:\\S"));
}

// Two Vero installations; the second cannot be written.
class YetkiAsamasi : public KurulumOrtami {
protected:
    YetkiAsamasi() {
        os.ortam["ProgramFiles"] = "C:\\PF";
        os.klasorEkle(a);
        os.klasorEkle(b);
        os.yazmayiEngelle(b);
    }
    const std::string a = "C:\\PF\\Vero Software\\Alphacam A\\StartUp";
    const std::string b = "C:\\PF\\Vero Software\\Alphacam B\\StartUp";
    const std::string elevasyonMesaji =
        "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği için kurulum "
        "yapılamadı.\n\nKurulumu yeniden çalıştırıp UAC sorusuna 'Evet' deyin.";
};

TEST_F(YetkiAsamasi, YazilamayanHedefYukseltilmisKopyayaDevreder) {
    os.yukseltme = {YukseltmeSonucu::Durum::bitti, 3};
    os.surecler.push_back({"Acam.exe"});  // the first process never looks
    EXPECT_EQ(calistir(), 3);
    // The copy is told every folder this process needs written.
    EXPECT_EQ(os.yukseltmeCagrilari,
              (std::vector<std::string>{"C:\\indirilen\\VornikRudir-Kurulum.exe /yukselt \"/hedef=" + a +
                                        "\" \"/hedef=" + b + "\""}));
    const std::vector<std::string> satirlar = logSatirlari();
    ASSERT_EQ(satirlar.size(), 4u);
    EXPECT_EQ(satirlar[2], "yazma izni YOK: " + b);
    EXPECT_EQ(satirlar[3], "yönetici gerekiyor → yükseltme");
    EXPECT_FALSE(os.varMi(a + "\\Vornik Rudir"));
    EXPECT_TRUE(os.kutular.empty());
}

TEST_F(YetkiAsamasi, YukseltmeSonuclari) {
    using D = YukseltmeSonucu::Durum;
    const std::string sonucYok = "Yönetici olarak başlatılan kopyanın sonucu alınamadı: ";
    struct Durum {
        const char* ne;
        YukseltmeSonucu sonuc;
        Sonuc<std::string> program;
        int cikis;
        std::string kutu;
        std::string logSatiri;  // the run's last line before its exit code, when the stage adds one
    } durumlar[] = {
        {"kopya 0 ile biter", {D::bitti, 0}, {"C:\\k.exe", {}}, 0, "", ""},
        {"kopya 4294967295 ile biter", {D::bitti, 0xFFFFFFFFu}, {"C:\\k.exe", {}}, -1, "", ""},
        {"kullanıcı hayır dedi",
         {D::reddedildi, 0},
         {"C:\\k.exe", {}},
         1,
         elevasyonMesaji,
         "yükseltme reddedildi: UAC sorusuna 'Hayır' denildi"},
        // A policy that denies elevation, or a path the administrator cannot reach.
        {"başlatılamadı",
         {D::baslamadi, 0, Hata::yeni("runas C:\\k.exe: Access is denied.")},
         {"C:\\k.exe", {}},
         1,
         "Kurulum kendini yönetici olarak başlatamadı: runas C:\\k.exe: Access is denied.\n\nYönetici yükseltmesini "
         "bir "
         "ilke engelliyor ya da yönetici kurulum dosyasına erişemiyor olabilir (ağ sürücüsü). Kurulumu yerel bir "
         "klasöre kopyalayıp yeniden çalıştırın ya da BT biriminizden dağıtmasını isteyin.",
         "YÜKSELTME HATASI: runas C:\\k.exe: Access is denied."},
        // Started, but its outcome unknown: never passed on as a success, nor a
        // failed wait's STILL_ACTIVE (259) as its code.
        {"tutamaç yok",
         {D::tutamacYok, 0},
         {"C:\\k.exe", {}},
         1,
         sonucYok + "Windows süreç tutamacı vermedi",
         "YÜKSELTME HATASI: yükseltilmiş kopyanın sonucu alınamadı: Windows süreç tutamacı vermedi"},
        {"beklenemedi",
         {D::beklenemedi, 259, Hata::yeni("wait C:\\k.exe: The handle is invalid.")},
         {"C:\\k.exe", {}},
         1,
         sonucYok + "wait C:\\k.exe: The handle is invalid.",
         "YÜKSELTME HATASI: yükseltilmiş kopyanın sonucu alınamadı: wait C:\\k.exe: The handle is invalid."},
        {"çıkış kodu okunamadı",
         {D::kodYok, 0, Hata::yeni("exitcode C:\\k.exe: Access is denied.")},
         {"C:\\k.exe", {}},
         1,
         sonucYok + "exitcode C:\\k.exe: Access is denied.",
         "YÜKSELTME HATASI: yükseltilmiş kopyanın sonucu alınamadı: exitcode C:\\k.exe: Access is denied."},
        {"program yolu yok",
         {D::bitti, 0},
         {"", Hata::yeni("The parameter is incorrect.")},
         1,
         "Kurulum kendini yönetici olarak başlatamadı: The parameter is incorrect.",
         ""},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        os.yukseltme = d.sonuc;
        os.program = d.program;
        os.kutular.clear();
        os.agacKaldir(logYolu);
        EXPECT_EQ(calistir(), d.cikis);
        if (d.kutu.empty()) {
            EXPECT_TRUE(os.kutular.empty());
        } else {
            ASSERT_EQ(os.kutular.size(), 1u);
            EXPECT_EQ(os.kutular[0].metin, d.kutu);
            EXPECT_EQ(os.kutular[0].stil, 0x10u);
        }
        const std::vector<std::string> log = logSatirlari();
        EXPECT_EQ(log.back(), d.logSatiri.empty() ? "yönetici gerekiyor → yükseltme" : d.logSatiri);
    }
}

// With UAC off, "runas" starts the copy with the user's own rights.
TEST_F(YetkiAsamasi, YonetimHakkiOlmayanKopyaHicbirSeyYapmaz) {
    EXPECT_EQ(calistir({"/yukselt"}), 1);
    EXPECT_EQ(logSatirlari().back(), "YÖNETİCİ HAKKI YOK: yükseltilmiş kopya yönetici haklarıyla çalışmıyor");
    ASSERT_EQ(os.kutular.size(), 1u);
    EXPECT_EQ(os.kutular[0].metin,
              "Kurulumun yönetici olarak başlatılan kopyası yönetici haklarına sahip değil; Windows'ta kullanıcı "
              "hesabı denetimi (UAC) kapalı olabilir.\n\nKurulumu yönetici hesabıyla oturum açıp çalıştırın ya da "
              "dağıtım aracıyla kurun.");
    EXPECT_TRUE(os.kilitIstekleri.empty());
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
    EXPECT_TRUE(eklentiDegisiklikleri(os).empty());
}

TEST_F(YetkiAsamasi, SessizKipteCikis2VeIstemYok) {
    EXPECT_EQ(calistir({"/sessiz"}), 2);
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
    EXPECT_EQ(logSatirlari().back(), "(sessiz) yönetici yükseltmesi atlandı — çıkış 2");
    EXPECT_TRUE(eklentiDegisiklikleri(os).empty());
    EXPECT_FALSE(os.varMi(a + "\\Vornik Rudir"));
}

TEST_F(YetkiAsamasi, YukseltilmisKopyaDenemezYazmaHatasiBildirir) {
    os.yonetici = true;
    EXPECT_EQ(calistir({"/yukselt"}), 1);
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
    for (const std::string& s : logSatirlari()) EXPECT_FALSE(s.starts_with("yazma izni YOK")) << s;
    EXPECT_TRUE(os.varMi(a + "\\Vornik Rudir\\Vornik Rudir.arb"));
    EXPECT_TRUE(logdaVar("YAZMA HATASI " + b + "\\Vornik Rudir: mkdir " + b + "\\Vornik Rudir: Access is denied."));
}

TEST_F(Yetki, HepsiYazilabilirkenAsamaSessizGecer) {
    hexagonKur();
    EXPECT_EQ(calistir(), 0);
    for (const std::string& s : logSatirlari()) {
        EXPECT_FALSE(s.starts_with("yazma izni YOK") || s.starts_with("yönetici")) << s;
    }
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
}

}  // namespace
}  // namespace vornik

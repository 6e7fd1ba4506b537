// Removing the add-in (/kaldir), and runs without a desktop.
#include "kurulum_ortami.h"

namespace vornik {
namespace {

constexpr const char* baslangic =
    "başlangıç: dagitim=\"Vornik Rudir\" eski=\"VornikRudir|  Vornik\" surum=1.4.0 yukseltilmis=false kaldir=true";

class Kaldirma : public KurulumOrtami {
protected:
    Kaldirma() : KurulumOrtami(sevkAyarlari, payloadAltKlasorlu()) { os.surecler.push_back({"explorer.exe"}); }

    static std::vector<PayloadGirdisi> payloadAltKlasorlu() {
        std::vector<PayloadGirdisi> p = kucukPayload();
        static const unsigned char v[] = "x";
        p.push_back({"payload/alt", true, nullptr, 0});
        p.push_back({"payload/alt/ic.bmp", false, v, 1});
        p.push_back({"payload/alt/derin", true, nullptr, 0});
        return p;
    }
    // A target with this release installed.
    std::string kurulu(const std::string& startup) {
        os.klasorEkle(startup);
        Kurulum k(os, ayar, payload);
        EXPECT_FALSE(dagitimaYaz(k, startup + "\\Vornik Rudir"));
        os.degisiklikler.clear();
        return startup + "\\Vornik Rudir";
    }
    std::vector<std::string> altindakiler(const std::string& klasor) {
        std::vector<std::string> v;
        for (const std::string& y : os.tumYollar()) {
            if (y.starts_with(klasor + "\\")) v.push_back(y.substr(klasor.size() + 1));
        }
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(Kaldirma, EklentiGiderKullaniciDosyasiVeKlasoruKalir) {
    os.ortam["ProgramFiles"] = "C:\\PF";
    const std::string a = kurulu("C:\\PF\\Vero Software\\Alphacam A\\StartUp");
    const std::string b = kurulu("C:\\PF\\Vero Software\\Alphacam B\\StartUp");
    os.dosyaEkle(a + "\\notlar.doc", "kullanıcının");
    os.dosyaEkle(a + "\\Eski Surum.TXT", "artık");
    os.dosyaEkle(a + "\\alt\\.~vornik-yeni-1-1.tmp", "yarım");
    os.dosyaEkle("C:\\PF\\Vero Software\\Alphacam B\\StartUp\\VornikRudir\\eski.arb");
    EXPECT_EQ(calistir({"/kaldir"}), 0);
    EXPECT_EQ(altindakiler(a), (std::vector<std::string>{"notlar.doc"}));
    EXPECT_FALSE(os.varMi(b));
    EXPECT_FALSE(os.varMi("C:\\PF\\Vero Software\\Alphacam B\\StartUp\\VornikRudir"));
    EXPECT_TRUE(os.klasorMu("C:\\PF\\Vero Software\\Alphacam B\\StartUp"));
    const std::vector<std::string> log = logSatirlari();
    EXPECT_EQ(log.at(0), baslangic);
    EXPECT_EQ(
        std::vector<std::string>(log.begin() + 2, log.end()),
        (std::vector<std::string>{"klasör kaldı, eklentiye ait olmayan dosyalar içeriyor: " + a, "kaldırıldı: " + a,
                                  "eski klasör silindi: \"VornikRudir\"", "kaldırıldı: " + b}));
    ASSERT_EQ(os.kutular.size(), 1u);
    EXPECT_EQ(os.kutular[0].stil, 0x40u);
    EXPECT_EQ(os.kutular[0].metin,
              "Vornik Rudir kaldırıldı (2 Alphacam kurulumundan).\n\nEklentiye ait olmayan dosyalar içerdiği için "
              "yerinde bırakılan klasörler:\n" +
                  a);
}

TEST_F(Kaldirma, KuruluDegilseYaDaAlphacamYoksaCikis0) {
    EXPECT_EQ(calistir({"/kaldir"}), 0);
    EXPECT_EQ(os.kutular.at(0).metin, "Alphacam kurulumu bulunamadı; kaldırılacak bir şey yok.");
    EXPECT_EQ(os.kutular.at(0).stil, 0x40u);
    const std::string startup = hexagonKur();
    os.kutular.clear();
    EXPECT_EQ(calistir({"/kaldir"}), 0);
    EXPECT_TRUE(logdaVar("kurulu değil: " + startup + "\\Vornik Rudir"));
    EXPECT_EQ(os.kutular.at(0).metin, "Vornik Rudir bu bilgisayarda kurulu değil; kaldırılacak bir şey bulunamadı.");
    EXPECT_TRUE(eklentiDegisiklikleri(os).empty());
}

TEST_F(Kaldirma, AlphacamAcikkenSessizKipteIptalEder) {
    const std::string d = kurulu(hexagonKur());
    os.surecler = {{"Acam.exe"}};
    EXPECT_EQ(calistir({"/kaldir", "/quiet"}), 1);
    const std::vector<std::string> log = logSatirlari();
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()),
              (std::vector<std::string>{"MESAJ: Alphacam AÇIK. Kaldırma için Alphacam'i kapatıp Yeniden Dene'ye basın.",
                                        "MESAJ: Kaldırma iptal edildi."}));
    EXPECT_TRUE(eklentiDegisiklikleri(os).empty());
}

TEST_F(Kaldirma, YukseltilmisKopyaKaldirAnahtariylaBaslar) {
    const std::string startup = hexagonKur();
    os.yazmayiEngelle(startup);
    os.yukseltme = {YukseltmeSonucu::Durum::bitti, 7};
    EXPECT_EQ(calistir({"/kaldir"}), 7);
    EXPECT_EQ(os.yukseltmeCagrilari,
              (std::vector<std::string>{"C:\\indirilen\\VornikRudir-Kurulum.exe /yukselt /kaldir "
                                        "\"/hedef=" +
                                        startup + "\""}));
    os.yukseltme = {YukseltmeSonucu::Durum::reddedildi, 0};
    EXPECT_EQ(calistir({"/kaldir"}), 1);
    EXPECT_EQ(os.kutular.back().metin,
              "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği için "
              "kaldırma yapılamadı.\n\nKaldırmayı yeniden çalıştırıp UAC sorusuna 'Evet' deyin.");
    EXPECT_EQ(calistir({"/kaldir", "/S"}), 2);
}

TEST_F(Kaldirma, SilinemeyenDosyaHedefiDusururDigerleriSilinir) {
    const std::string d = kurulu(hexagonKur());
    os.ariza = [](std::string_view islem, std::string_view yol) {
        return std::string(islem == "remove" && yol.ends_with(".arb") ? "Access is denied." : "");
    };
    EXPECT_EQ(calistir({"/kaldir"}), 1);
    EXPECT_EQ(altindakiler(d), (std::vector<std::string>{"Vornik Rudir.arb"}));
    const std::string hata = "remove " + d + "\\Vornik Rudir.arb: Access is denied.";
    EXPECT_TRUE(logdaVar("KALDIRMA HATASI " + d + ": " + hata));
    EXPECT_EQ(os.kutular.at(0).metin,
              "Kaldırmada hata oluştu:\n" + d + " : " + hata +
                  "\n\nAlphacam AÇIKSA kapatıp kaldırmayı yeniden çalıştırın (açık eklenti dosyaları kilitlidir). "
                  "Hata sürerse kaldırmayı sağ tık > 'Yönetici olarak çalıştır' ile başlatın.");
    EXPECT_EQ(os.kutular.at(0).stil, 0x10u);
}

// Where the POSIX delete is missing (a network share, FAT, an older Windows), a
// removed file that the antivirus or the indexer holds keeps its name listed until
// they let go. It is moved out to the Startup folder first, so that the folders
// being emptied go at once, and its name there goes when they let go.
TEST_F(Kaldirma, TutulanDosyaninAdiKlasorleriBirakmaz) {
    struct Durum {
        const char* birim;
        const char* tutulan;  // in the distribution folder
        bool kalanAd;         // a name stays listed in the Startup folder until they let go
    };
    os.exsizBirimler = {"E:"};
    for (const Durum& d : {Durum{"C:", "alt\\ic.bmp", false}, Durum{"E:", "alt\\ic.bmp", true},
                           Durum{"E:", "Vornik Rudir.arb", true}, Durum{"E:", "Ikon.bmp", true}}) {
        SCOPED_TRACE(std::string(d.birim) + " " + d.tutulan);
        os.agacKaldir(std::string(d.birim) + "\\ALPHACAM");
        const std::string startup = hexagonKur(std::string(d.birim) + "\\ALPHACAM");
        const std::string dagitim = kurulu(startup);
        os.tut(dagitim + "\\" + d.tutulan);
        os.agacKaldir(logYolu);
        EXPECT_EQ(calistir({"/kaldir"}), 0);
        EXPECT_FALSE(logdaVar("klasör kaldı, eklentiye ait olmayan dosyalar içeriyor: " + dagitim));
        EXPECT_FALSE(os.varMi(dagitim));
        const std::vector<std::string> kalan = altindakiler(startup);
        if (d.kalanAd) {
            ASSERT_EQ(kalan.size(), 1u);
            EXPECT_TRUE(kalan[0].starts_with(".~vornik-sil-") && kalan[0].ends_with(".tmp")) << kalan[0];
        } else {
            EXPECT_TRUE(kalan.empty());
        }
        os.birak();
        EXPECT_TRUE(altindakiler(startup).empty());
    }
}

TEST_F(Kaldirma, BaglarIzlenmez) {
    const std::string startup = hexagonKur();
    os.dosyaEkle("C:\\Korunan\\Vornik Rudir.arb", "dokunulmaz");
    os.dosyaEkle("C:\\Korunan\\ic.bmp", "dokunulmaz");
    // The distribution folder a link: the target fails, nothing outside goes.
    os.bagEkle(startup + "\\Vornik Rudir", "C:\\Korunan");
    EXPECT_EQ(calistir({"/kaldir"}), 1);
    EXPECT_TRUE(logdaVar("KALDIRMA HATASI " + startup + "\\Vornik Rudir: open " + startup +
                         "\\Vornik Rudir: is a link (symbolic link or junction), not followed"));
    EXPECT_EQ(altindakiler("C:\\Korunan"), (std::vector<std::string>{"Vornik Rudir.arb", "ic.bmp"}));
    // A payload folder a link: the link goes as itself.
    os.agacKaldir(startup + "\\Vornik Rudir");
    const std::string d = kurulu(startup);
    os.agacKaldir(d + "\\alt");
    os.bagEkle(d + "\\alt", "C:\\Korunan");
    EXPECT_EQ(calistir({"/kaldir"}), 0);
    EXPECT_FALSE(os.varMi(d));
    EXPECT_EQ(altindakiler("C:\\Korunan"), (std::vector<std::string>{"Vornik Rudir.arb", "ic.bmp"}));
}

TEST_F(Kaldirma, MasaustuYoksaSessizKipteSurer) {
    hexagonKur();
    os.masaustu = false;
    EXPECT_EQ(calistir(), 0);
    EXPECT_TRUE(os.kutular.empty());
    const std::vector<std::string> log = logSatirlari();
    EXPECT_EQ(log.at(1), "etkileşimli masaüstü yok: mesajlar yalnızca loga yazılır (sessiz kip)");
    EXPECT_TRUE(logdaVar("MESAJ: Vornik Rudir kuruldu."));
    EXPECT_FALSE(os.cikti.empty());
    // Administrator rights needed: exit 2, as in silent mode, and no prompt.
    os.yazmayiEngelle(hexagonKur("C:\\Baska"));
    os.kayit.clear();
    os.kayitMetniKoy(KayitKoku::makine, kayitAnahtari, u"C:\\Baska");
    EXPECT_EQ(calistir(), 2);
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
    EXPECT_TRUE(os.kutular.empty());
}

}  // namespace
}  // namespace vornik

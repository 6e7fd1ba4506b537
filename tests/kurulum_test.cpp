#include "kurulum_ortami.h"

namespace vornik {
namespace {

// The wording for a single target, shown in a box or, in silent mode, written to the log. With
// several targets the first sentence gains a count, as the test with three targets shows.
const char* const basariMesaji = "Vornik Rudir kuruldu.\n\nŞimdi Alphacam'i açın; eklenti ribbon'da görünür.";

TEST(AnahtarTarama, HarfDuyarsizVeYalnizcaTamEslesme) {
    struct Durum {
        std::vector<std::string> argumanlar;
        // The expected flags stand in this order in each row below, so {true, false, true} means
        // silent and removing, but not elevated.
        bool sessiz, yukseltilmis, kaldir;
    } durumlar[] = {
        {{}, false, false, false},
        {{"/SESSIZ"}, true, false, false},
        {{"/Sessiz"}, true, false, false},
        {{"-sessiz"}, false, false, false},
        {{"sessiz"}, false, false, false},
        {{"/sessiz "}, false, false, false},
        {{"/YUKSELT", "baska", "/sessiz", "/sessiz"}, true, true, false},
        {{"/yukselt"}, false, true, false},
        // The silent switches of other installers, as deployment tools pass them.
        {{"/S"}, true, false, false},
        {{"/s"}, true, false, false},
        {{"/SILENT"}, true, false, false},
        {{"/VerySilent"}, true, false, false},
        {{"/quiet"}, true, false, false},
        {{"-S"}, false, false, false},
        {{"/q"}, false, false, false},
        {{"/KALDIR"}, false, false, true},
        {{"/yukselt", "/kaldir"}, false, true, true},
        {{"kaldir"}, false, false, false},
        // Unicode's simple case folding: ſ is s and the Kelvin sign k; ı and İ are neither i nor I.
        {{"/ſeſſiz", "/\u212Aaldir"}, true, false, true},
        {{"/SESSİZ", "/kaldır", "/YÜKSELT"}, false, false, false},
        {{"/sessız", "/KALDIR", "/yukseİt"}, false, false, true},
    };
    // The scan leaves its result in fields of the Kurulum, so each row gets a new one; otherwise a
    // flag set by one row could still be set in the next.
    for (const Durum& d : durumlar) {
        SahteSistem os;
        const PayloadAgaci p(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, p);
        k.anahtarlariTara(d.argumanlar);
        EXPECT_EQ(k.sessiz, d.sessiz) << testing::PrintToString(d.argumanlar);
        EXPECT_EQ(k.yukseltilmis, d.yukseltilmis) << testing::PrintToString(d.argumanlar);
        EXPECT_EQ(k.kaldir, d.kaldir) << testing::PrintToString(d.argumanlar);
    }
}

// The build's default settings reach the program byte for byte: blanks, the bar.
TEST(GomuluAyarlar, DerlemeninVerdigiGibi) {
    EXPECT_EQ(gomuluAyarlar.dagitim, sevkAyarlari.dagitim);
    EXPECT_EQ(gomuluAyarlar.urun, sevkAyarlari.urun);
    // Spelled out here because its blanks count: one bar and then two blanks before the second
    // name, all of which have to survive the build's quoting.
    EXPECT_EQ(gomuluAyarlar.eski, "VornikRudir|  Vornik");
    EXPECT_EQ(gomuluAyarlar.surum, sevkAyarlari.surum);
}

using Kur = KurulumOrtami;

// The fixture creates nothing but the temporary folder, so neither the registry nor the program
// folders lead to a target.
TEST_F(Kur, HedefYoksaBulunamadiMesajiVeCikis1) {
    EXPECT_EQ(calistir(), 1);
    // The whole list is compared, which also shows that an interactive box leaves no line among
    // the events.
    EXPECT_EQ(logSatirlari(), (std::vector<std::string>{
                                  "başlangıç: dagitim=\"Vornik Rudir\" eski=\"VornikRudir|  Vornik\" surum=1.4.0 "
                                  "yukseltilmis=false",
                                  "bulunan Startup hedefleri (0): []",
                              }));
    ASSERT_EQ(os.kutular.size(), 1u);
    EXPECT_EQ(os.kutular[0].stil, 0x10u);
    EXPECT_EQ(os.kutular[0].baslik, "Vornik Rudir Kurulum");
    EXPECT_EQ(os.kutular[0].metin,
              "Alphacam kurulumu bulunamadı.\n\nAlphacam'i kurup tekrar deneyin. Kurulum farklı bir klasördeyse, "
              "dağıtım dosyalarını elle Alphacam'in Startup (başlangıç) klasörüne kopyalayın:\n"
              "  Hexagon: <ALPHACAM>\\LICOMDIR\\VBMacros\\Startup\\\n  Vero 2019 R1: <Kurulum>\\StartUp\\");
    // The run has written its log by now, so an empty list also shows that log writes are not
    // counted as changes. Without a target there is no reason to ask for elevation either.
    EXPECT_TRUE(os.degisiklikler.empty());
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
}

TEST_F(Kur, TekHedefeKurarVeBasariMesajiSayisiz) {
    const std::string startup = hexagonKur();
    // A running process that is not Alphacam must not hold up the installation.
    os.surecler.push_back({"explorer.exe"});
    EXPECT_EQ(calistir(), 0);
    const std::string d = startup + "\\Vornik Rudir";
    EXPECT_EQ(os.icerik(d + "\\Vornik Rudir.arb"), "ARB");
    // The text has to arrive as it is in the payload, with $1 left unexpanded.
    EXPECT_EQ(os.icerik(d + "\\Vornik Rudir.txt"), "$1 Vornik");
    EXPECT_TRUE(os.varMi(d + "\\Ikon.bmp"));
    // The payload contains .gitkeep, but it is a placeholder and is left out of the installation.
    EXPECT_FALSE(os.varMi(d + "\\.gitkeep"));
    ASSERT_EQ(os.kutular.size(), 1u);
    EXPECT_EQ(os.kutular[0].metin, basariMesaji);
    EXPECT_EQ(os.kutular[0].stil, 0x40u);
    EXPECT_TRUE(logdaVar("kuruldu: " + d));
    EXPECT_TRUE(logdaVar("bulunan Startup hedefleri (1): [" + startup + "]"));
}

TEST_F(Kur, UcHedefteSayiMesajda) {
    // These targets are found through the environment variable and the folders below it; no
    // registry value is set in this test.
    os.ortam["ProgramFiles"] = "C:\\Program Files";
    for (const char* s : {"C:\\Program Files\\Vero Software\\Alphacam 2019\\StartUp",
                          "C:\\Program Files\\Vero Software\\Alphacam 2020\\StartUp",
                          "C:\\Program Files\\Vero Software\\Alphacam 2021\\StartUp"}) {
        os.klasorEkle(s);
    }
    EXPECT_EQ(calistir(), 0);
    ASSERT_EQ(os.kutular.size(), 1u);
    EXPECT_EQ(os.kutular[0].metin,
              "Vornik Rudir kuruldu (3 Alphacam kurulumuna).\n\nŞimdi Alphacam'i açın; eklenti ribbon'da görünür.");
}

TEST_F(Kur, BirHedefinHatasiDigeriniDurdurmazVeYalnizOListelenir) {
    os.ortam["ProgramFiles"] = "C:\\PF";
    const std::string a = "C:\\PF\\Vero Software\\Alphacam A\\StartUp";
    const std::string b = "C:\\PF\\Vero Software\\Alphacam B\\StartUp";
    os.klasorEkle(a);
    // Adding the file also creates the StartUp folder above it, so B counts as a target, but its
    // deployment folder cannot be made because a file already has that name.
    os.dosyaEkle(b + "\\Vornik Rudir", "dosya, klasör değil");
    EXPECT_EQ(calistir(), 1);
    EXPECT_EQ(os.icerik(a + "\\Vornik Rudir\\Vornik Rudir.arb"), "ARB");
    EXPECT_EQ(os.icerik(b + "\\Vornik Rudir"), "dosya, klasör değil");
    const std::string hata = "mkdir " + b + "\\Vornik Rudir: not a directory";
    // The log joins folder and error with a colon alone, while the box below puts a blank before
    // the colon. Both spellings are compared exactly.
    EXPECT_TRUE(logdaVar("YAZMA HATASI " + b + "\\Vornik Rudir: " + hata));
    EXPECT_TRUE(logdaVar("kuruldu: " + a + "\\Vornik Rudir"));
    // One failed target is enough for exit code 1 and the error box; the success on A is told by
    // the log alone.
    ASSERT_EQ(os.kutular.size(), 1u);
    EXPECT_EQ(os.kutular[0].stil, 0x10u);
    EXPECT_EQ(os.kutular[0].metin,
              "Kurulumda hata oluştu:\n" + b + "\\Vornik Rudir : " + hata +
                  "\n\nAlphacam AÇIKSA kapatıp kurulumu yeniden çalıştırın (açık eklenti dosyaları kilitlidir). "
                  "Hata sürerse kurulumu sağ tık > 'Yönetici olarak çalıştır' ile başlatın.");
}

TEST_F(Kur, SessizKipteMesajlarLogaVeCiktiyaGider) {
    hexagonKur();
    EXPECT_EQ(calistir({"/sessiz"}), 0);
    EXPECT_TRUE(os.kutular.empty());
    const std::string dosya = os.icerik(logYolu);
    // In silent mode the output receives the same bytes as the log file, time stamps included.
    EXPECT_EQ(os.cikti, dosya);
    EXPECT_NE(dosya.find(std::string("09:05:07 MESAJ: ") + basariMesaji + "\n"), std::string::npos);
    // The silent flag of the run above still holds, so no box opens and the answer is cevapTamam
    // even for a box that offers a retry. A caller that loops on retry therefore ends.
    EXPECT_EQ(kurulum.mesaj("x", stilYenidenDene), cevapTamam);
}

TEST_F(Kur, IkiCalismaAyniLogaEkler) {
    calistir();
    os.saat = {23, 59, 58};
    calistir();
    const std::vector<std::string> satirlar = logSatirlari();
    // Each run without a target logs two event lines, so two runs make four. A second run that
    // started the file afresh would leave two.
    ASSERT_EQ(satirlar.size(), 4u);
    EXPECT_EQ(os.icerik(logYolu).substr(0, 9), "09:05:07 ");
    // The search for the last line starts at size - 2 to skip the newline that ends the file; the
    // character after the newline it finds begins the last line, and its stamp takes nine
    // characters with the blank.
    EXPECT_EQ(os.icerik(logYolu).substr(os.icerik(logYolu).rfind('\n', os.icerik(logYolu).size() - 2) + 1, 9),
              "23:59:58 ");
}

TEST_F(Kur, GeciciKlasorYoksaLogKaybolurKurulumSurer) {
    hexagonKur();
    // Two ways to have no log: the machine names no temporary folder, or it names one that does
    // not exist. The second pass installs over the first.
    for (std::optional<std::string> gecici : {std::optional<std::string>{}, std::optional<std::string>{"C:\\yok\\"}}) {
        os.gecici = gecici;
        EXPECT_EQ(calistir(), 0);
    }
    EXPECT_TRUE(os.varMi("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\Vornik Rudir\\Vornik Rudir.arb"));
    // Logging must not create the missing folder.
    EXPECT_FALSE(os.varMi("C:\\yok"));
}

TEST_F(Kur, VarOlanDosyaTamamenYenilenirYabancilarKalir) {
    const std::string d = hexagonKur() + "\\Vornik Rudir";
    // The old content is longer than the new on purpose: writing "ARB" over its start without
    // cutting the rest would leave "ARBi ve çok...".
    os.dosyaEkle(d + "\\Vornik Rudir.arb", "eski ve çok daha uzun içerik");
    os.dosyaEkle(d + "\\notlar.doc", "kullanıcının");
    EXPECT_EQ(calistir(), 0);
    EXPECT_EQ(os.icerik(d + "\\Vornik Rudir.arb"), "ARB");
    EXPECT_EQ(os.icerik(d + "\\notlar.doc"), "kullanıcının");
}

TEST_F(Kur, AltKlasorluPayloadKlasorleriniOlusturur) {
    static const unsigned char v[] = "x";
    const PayloadAgaci agac({{"payload", true, nullptr, 0},
                             {"payload/a", true, nullptr, 0},
                             {"payload/a/b", true, nullptr, 0},
                             {"payload/a/b/c.bmp", false, v, 1},
                             {"payload/bos", true, nullptr, 0}},
                            sevkAyarlari);
    Kurulum k(os, sevkAyarlari, agac);
    // The stage opens the parent of the deployment folder, so that parent has to exist first; the
    // stage itself makes the last folder and those below it.
    os.klasorEkle("C:\\yeni\\derin");
    // A Hata counts as true when it holds an error, so false means success.
    EXPECT_FALSE(dagitimaYaz(k, "C:\\yeni\\derin\\Vornik Rudir"));
    EXPECT_EQ(os.icerik("C:\\yeni\\derin\\Vornik Rudir\\a\\b\\c.bmp"), "x");
    // A folder without files in the payload is still created.
    EXPECT_TRUE(os.klasorMu("C:\\yeni\\derin\\Vornik Rudir\\bos"));
}

TEST_F(Kur, BosPayloadYalnizcaDagitimKlasorunuOlusturur) {
    static const unsigned char tut[] = "yer tutucu";
    // The size 10 is the length of "yer tutucu" without its closing zero byte.
    const PayloadAgaci agac({{"payload", true, nullptr, 0}, {"payload/.gitkeep", false, tut, 10}}, sevkAyarlari);
    Kurulum k(os, sevkAyarlari, agac);
    const std::string d = hexagonKur() + "\\Vornik Rudir";
    EXPECT_EQ(k.kur({}), 0);
    EXPECT_TRUE(os.klasorMu(d));
    // The backslash after d leaves the folder itself out of the check, so any path that matches
    // would be a file or folder inside it, a leftover staging file included.
    for (const std::string& y : os.tumYollar()) EXPECT_FALSE(y.starts_with(d + "\\")) << y;
}

class UrunAdi : public KurulumOrtami {
protected:
    // The settings go in through the constructor because the fixture builds its payload tree and
    // its Kurulum from them there.
    UrunAdi() : KurulumOrtami(Ayarlar{"  Vornik  Rudir \t", "", "", "1", "", ""}) {}
};

// The name is taken from dagitim with the blanks and the tab cut from its ends, while the two
// blanks inside stay. In the log's file name each of those becomes an underscore, hence
// "Vornik__Rudir".
TEST_F(UrunAdi, BosUrundeKirpilmisDagitimAdi) {
    EXPECT_EQ(kurulum.urunAdi(), "Vornik  Rudir");
    EXPECT_EQ(kurulum.baslik(), "Vornik  Rudir Kurulum");
    EXPECT_EQ(kurulum.logDosyasi(), "C:\\Users\\kullanici\\AppData\\Local\\Temp\\vornik-kurulum-Vornik__Rudir.log");
    kurulum.mesaj("merhaba", stilBilgi);
    EXPECT_EQ(os.kutular.at(0).baslik, "Vornik  Rudir Kurulum");
}

}  // namespace
}  // namespace vornik

#include "kurulum_ortami.h"

namespace vornik {
namespace {

constexpr const char* hedef = "C:\\S";

class Temizlik : public KurulumOrtami {
protected:
    explicit Temizlik(std::string_view eski = sevkAyarlari.eski)
        : KurulumOrtami(Ayarlar{"Vornik Rudir", "Vornik Rudir", eski, "1.4.0", "Orvant", ""}) {
        os.klasorEkle(hedef);
    }
    std::vector<std::string> kalanlar() {
        std::vector<std::string> v;
        for (const auto& g : os.klasorListele(hedef).deger) v.push_back(g.ad);
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(Temizlik, SevkEdilenEskiAdlarBaytBaytEslesir) {
    for (const char* ad : {"VornikRudir", "Vornik", "  Vornik", "Vornik Rudir"}) {
        os.dosyaEkle(std::string(hedef) + "\\" + ad + "\\Vornik.arb");
    }
    os.dosyaEkle(std::string(hedef) + "\\VornikRudir2");
    eskiKlasorleriSil(hedef);
    EXPECT_EQ(kalanlar(), (std::vector<std::string>{"Vornik", "Vornik Rudir", "VornikRudir2"}));
    EXPECT_EQ(logSatirlari(),
              (std::vector<std::string>{"eski klasör silindi: \"VornikRudir\"", "eski klasör silindi: \"  Vornik\""}));
}

TEST_F(Temizlik, EskiKlasorWindowsunAdKuraliylaEslesir) {
    // "VornikRudir" in another letter case is that folder to Windows; "  Vornik"
    // with a dotted capital İ is another name.
    os.klasorEkle("C:\\S\\vornikRUDIR");
    os.klasorEkle("C:\\S\\  VORNİK");
    eskiKlasorleriSil(hedef);
    EXPECT_EQ(kalanlar(), (std::vector<std::string>{"  VORNİK"}));
    EXPECT_EQ(logSatirlari(), (std::vector<std::string>{"eski klasör silindi: \"VornikRudir\""}));
}

TEST_F(Temizlik, SilinemeyenKlasorHatasiylaLoglanir) {
    os.klasorEkle("C:\\S\\VornikRudir");
    os.ariza = [](std::string_view islem, std::string_view) {
        return std::string(islem == "removeall" ? "The process cannot access the file because it is being used by "
                                                  "another process."
                                                : "");
    };
    eskiKlasorleriSil(hedef);
    EXPECT_EQ(logSatirlari(), (std::vector<std::string>{
                                  "eski klasör silinemedi \"VornikRudir\": removeall C:\\S\\VornikRudir: The "
                                  "process cannot access the file because it is being used by another process."}));
}

// An earlier release's folder holding a file the antivirus holds, where a removed
// name stays listed until it lets go (the E: volume lacks the POSIX delete): the
// file goes out to the Startup folder first; where it cannot, the folder's removal
// is tried again briefly.
TEST_F(Temizlik, TutulanDosyaliEskiKlasorBeklenirYaDaDisariTasinir) {
    struct Durum {
        const char* hedef;
        bool tasimaOlmaz;
        int tutma;  // waits until the antivirus lets go
        int beklemeler;
        std::vector<std::string> log;
    };
    os.exsizBirimler = {"E:"};
    const std::string silinemedi =
        "eski klasör silinemedi \"VornikRudir\": remove E:\\S\\VornikRudir\\alt: The directory is not empty.";
    for (const Durum& d : {
             Durum{"C:\\S", false, 1 << 30, 0, {"eski klasör silindi: \"VornikRudir\""}},
             Durum{"E:\\S", false, 1 << 30, 0, {"eski klasör silindi: \"VornikRudir\""}},
             Durum{"E:\\S", true, 2, 2, {"eski klasör silindi: \"VornikRudir\""}},
             Durum{"E:\\S", true, 1 << 30, 8, {silinemedi}},  // alt, then the folder
         }) {
        SCOPED_TRACE(std::string(d.hedef) + (d.tasimaOlmaz ? " taşınamaz " : " ") + std::to_string(d.tutma));
        const std::string eski = std::string(d.hedef) + "\\VornikRudir";
        os.agacKaldir(d.hedef);
        os.agacKaldir(logYolu);
        os.dosyaEkle(eski + "\\alt\\Vornik.arb", "eski");
        os.dosyaEkle(eski + "\\Vornik.txt", "eski");
        os.tut(eski + "\\alt\\Vornik.arb", d.tutma);
        os.ariza = [&](std::string_view islem, std::string_view yol) {
            return std::string(d.tasimaOlmaz && islem == "rename" && yol.find(".~vornik-sil-") != std::string_view::npos
                                   ? "Access is denied."
                                   : "");
        };
        os.beklemeler = 0;
        eskiKlasorleriSil(d.hedef);
        EXPECT_EQ(logSatirlari(), d.log);
        EXPECT_EQ(os.beklemeler, d.beklemeler);
        EXPECT_EQ(os.varMi(eski), d.log != std::vector<std::string>{"eski klasör silindi: \"VornikRudir\""});
        os.birak();
        os.agacKaldir(eski);
        EXPECT_TRUE(os.klasorListele(d.hedef).deger.empty());
    }
}

TEST_F(Temizlik, OkunamayanHedefSessizceAtlanir) {
    eskiKlasorleriSil("C:\\yok");
    artiklariSil("C:\\yok\\Vornik Rudir");
    EXPECT_TRUE(logSatirlari().empty());
    EXPECT_TRUE(os.degisiklikler.empty());
}

struct EskiDurumu {
    const char* testAdi;  // the case's name after the test's: Durumlar/EskiAdlari.…/testAdi
    const char* eski;
    std::vector<std::string> loglar;
};

class EskiAdlari : public Temizlik, public testing::WithParamInterface<EskiDurumu> {
protected:
    EskiAdlari() : Temizlik(GetParam().eski) {
        for (const char* ad : {"A", "Vornik Rudir", " "}) os.klasorEkle(std::string(hedef) + "\\" + ad);
    }
};

TEST_P(EskiAdlari, BosBoslukVeDagitimAdiAtlanir) {
    eskiKlasorleriSil(hedef);
    EXPECT_EQ(logSatirlari(), GetParam().loglar);
    EXPECT_TRUE(os.varMi("C:\\S\\Vornik Rudir"));
    EXPECT_TRUE(os.varMi("C:\\S\\ "));
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, EskiAdlari,
    testing::Values(EskiDurumu{"BosAdlarAtlanir", "|A||", {"eski klasör silindi: \"A\""}},
                    EskiDurumu{"DagitimAdiVeBosluklarAtlanir", "Vornik Rudir| |\t", {}},
                    EskiDurumu{"AyniAdIkiKez", "A|A", {"eski klasör silindi: \"A\"", "eski klasör silindi: \"A\""}},
                    EskiDurumu{"Bos", "", {}},
                    // The distribution folder in another letter case stays; with ı the name is another
                    // folder's, which is not there, and the distribution folder stays too.
                    EskiDurumu{"DagitimAdiBaskaHarfle", "vornik RUDIR", {}},
                    EskiDurumu{"NoktasizIBaskaKlasor", "VORNIK RUDıR|a", {"eski klasör silindi: \"a\""}}),
    [](const testing::TestParamInfo<EskiDurumu>& d) { return std::string(d.param.testAdi); });

TEST_F(Temizlik, ArtiklarUzantiyaVePayloadAdinaGore) {
    const std::string d = "C:\\S\\Vornik Rudir";
    const char* dosyalar[] = {"Vornik Rudir.arb", "vornik rudir.TXT", "ESKI.TXT", "eski.Vbs",
                              "araç.exe",         "model.stl",        "dil.eng",  "notlar.doc",
                              "gecici.tmp",       "uzantisiz",        "Ikon.bmp"};
    for (const char* f : dosyalar) os.dosyaEkle(d + "\\" + f);
    os.dosyaEkle(d + "\\alt\\eski.txt");
    os.klasorEkle(d + "\\klasor.txt");
    artiklariSil(d);
    std::vector<std::string> kalan;
    for (const auto& g : os.klasorListele(d).deger) kalan.push_back(g.ad);
    std::sort(kalan.begin(), kalan.end());
    // "vornik rudir.TXT" is the release's "Vornik Rudir.txt" in another letter case.
    EXPECT_EQ(kalan, (std::vector<std::string>{"Ikon.bmp", "Vornik Rudir.arb", "alt", "gecici.tmp", "klasor.txt",
                                               "notlar.doc", "uzantisiz", "vornik rudir.TXT"}));
    EXPECT_TRUE(os.varMi(d + "\\alt\\eski.txt"));
    EXPECT_EQ(logSatirlari(),
              (std::vector<std::string>{"eski dosya silindi: ESKI.TXT", "eski dosya silindi: araç.exe",
                                        "eski dosya silindi: dil.eng", "eski dosya silindi: eski.Vbs",
                                        "eski dosya silindi: model.stl"}));
}

TEST_F(Temizlik, SilinemeyenArtikSessizceKalir) {
    os.dosyaEkle("C:\\S\\Vornik Rudir\\kilitli.txt");
    os.ariza = [](std::string_view islem, std::string_view) {
        return std::string(islem == "remove" ? SahteSistem::erisimYok : "");
    };
    artiklariSil("C:\\S\\Vornik Rudir");
    EXPECT_TRUE(os.varMi("C:\\S\\Vornik Rudir\\kilitli.txt"));
    EXPECT_TRUE(logSatirlari().empty());
}

TEST_F(Temizlik, KurulumSirasindaEskilerSilinirSonraYazilir) {
    hexagonKur();
    const std::string s = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup";
    os.dosyaEkle(s + "\\VornikRudir\\Vornik.arb");
    os.dosyaEkle(s + "\\Vornik Rudir\\eski.txt");
    EXPECT_EQ(calistir(), 0);
    EXPECT_FALSE(os.varMi(s + "\\VornikRudir"));
    EXPECT_FALSE(os.varMi(s + "\\Vornik Rudir\\eski.txt"));
    const std::vector<std::string> satirlar = logSatirlari();
    EXPECT_EQ(std::vector<std::string>(satirlar.begin() + 2, satirlar.begin() + 5),
              (std::vector<std::string>{"eski klasör silindi: \"VornikRudir\"", "eski dosya silindi: eski.txt",
                                        "kuruldu: " + s + "\\Vornik Rudir"}));
}

}  // namespace
}  // namespace vornik

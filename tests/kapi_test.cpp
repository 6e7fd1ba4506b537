#include "kurulum_ortami.h"

namespace vornik {
namespace {

constexpr const char* acikMesaji = "Alphacam AÇIK. Kurulum için Alphacam'i kapatıp Yeniden Dene'ye basın.";

using Kapi = KurulumOrtami;

TEST_F(Kapi, SurecAdiHarfDuyarsizVeTam) {
    const std::pair<std::vector<std::string>, bool> durumlar[] = {
        {{}, false},
        {{"explorer.exe", "ACAM.EXE"}, true},
        {{"acam.exe"}, true},
        {{"AcamHelper.exe", "Acam.exe.bak", "Acam"}, false},
    };
    for (const auto& [adlar, acik] : durumlar) {
        os.surecler = {adlar};
        EXPECT_EQ(kurulum.alphacamAcik(), acik) << testing::PrintToString(adlar);
    }
}

TEST_F(Kapi, CevaplaraGoreDavranis) {
    struct Durum {
        const char* ne;
        std::deque<std::vector<std::string>> surecler;
        std::deque<int> cevaplar;
        int cikis;
        std::vector<unsigned> kutuStilleri;
    } durumlar[] = {
        {"açık değil", {{"x.exe"}}, {}, 0, {0x40}},
        {"açıkken yeniden dene, sonra kapalı", {{"Acam.exe"}, {"Acam.exe"}, {}}, {4, 4, 1}, 0, {0x35, 0x35, 0x40}},
        {"iptal", {{"Acam.exe"}}, {2, 1}, 1, {0x35, 0x30}},
        {"kutu gösterilemedi (0)", {{"Acam.exe"}}, {0, 1}, 1, {0x35, 0x30}},
    };
    for (const Durum& d : durumlar) {
        SahteSistem makine;
        makine.kayitMetniKoy(KayitKoku::makine, kayitAnahtari, u"C:\\ALPHACAM");
        makine.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\VornikRudir");
        makine.surecler = d.surecler;
        makine.cevaplar = d.cevaplar;
        Kurulum k(makine, sevkAyarlari, payload);
        EXPECT_EQ(k.kur({}), d.cikis) << d.ne;
        std::vector<unsigned> stiller;
        for (const auto& kutu : makine.kutular) stiller.push_back(kutu.stil);
        EXPECT_EQ(stiller, d.kutuStilleri) << d.ne;
        if (d.cikis == 1) {
            EXPECT_EQ(makine.kutular[0].metin, acikMesaji);
            EXPECT_EQ(makine.kutular.back().metin, "Kurulum iptal edildi.");
            EXPECT_TRUE(eklentiDegisiklikleri(makine).empty()) << d.ne;  // nothing removed or written
            EXPECT_TRUE(makine.varMi("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\VornikRudir"));
        }
    }
}

TEST_F(Kapi, SessizKipteIkiMesajLoglanirCikis1) {
    hexagonKur();
    os.surecler = {{"ACAM.EXE"}};
    EXPECT_EQ(calistir({"/sessiz"}), 1);
    const std::vector<std::string> satirlar = logSatirlari();
    ASSERT_EQ(satirlar.size(), 4u);
    EXPECT_EQ(satirlar[2], std::string("MESAJ: ") + acikMesaji);
    EXPECT_EQ(satirlar[3], "MESAJ: Kurulum iptal edildi.");
    EXPECT_TRUE(os.kutular.empty());
    EXPECT_TRUE(eklentiDegisiklikleri(os).empty());
}

}  // namespace
}  // namespace vornik

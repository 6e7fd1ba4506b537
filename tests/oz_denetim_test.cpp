// The installer's check of its own data: a copy of the embedded tree laid out as
// the build lays it out (the entries in walk order, their path order, each
// content's bytes once in one block, the check values), damaged one way at a time.
// Every damage is refused with exit 1620 and a log line naming the check, before
// anything is written; an installed release stays byte for byte.
#include <cstring>

#include "kurulum_ortami.h"

namespace vornik {
namespace {

constexpr const char* startup = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup";

TEST(Crc32, IEEE8023DegeriVeParcaParca) {
    // The CRC-32 check value of "123456789"; the same value continued over pieces,
    // at every split and alignment of the eight-byte steps.
    const std::string m = "123456789";
    EXPECT_EQ(crc32(0, m.data(), m.size()), 0xCBF43926u);
    std::string uzun;
    for (int i = 0; i < 1000; ++i) uzun += static_cast<char>(i * 131 % 256);
    const uint32_t butun = crc32(0, uzun.data(), uzun.size());
    for (size_t b : {0, 1, 7, 8, 9, 500, 999}) {
        EXPECT_EQ(crc32(crc32(0, uzun.data(), b), uzun.data() + b, uzun.size() - b), butun) << b;
    }
}

// The tree as an executable carries it. Its parts may be damaged in place.
struct GomuluAgac {
    std::string blok;                 // each distinct content's bytes once
    std::vector<std::string> yollar;  // the paths' bytes
    std::vector<PayloadGirdisi> girdiler;
    std::vector<uint32_t> yolSirasi;
    Saglama saglama;

    // From the files (path -> bytes; the same bytes under two names share them).
    GomuluAgac(const std::map<std::string, std::string>& dosyalar, const std::vector<std::string>& klasorler) {
        std::vector<PayloadGirdisi> liste{{"payload", true, nullptr, 0}};
        std::map<std::string, const unsigned char*> ayni;
        for (const std::string& k : klasorler) liste.push_back({k, true, nullptr, 0});
        for (const auto& [yol, icerik] : dosyalar) {
            auto [it, yeni] = ayni.try_emplace(icerik, reinterpret_cast<const unsigned char*>(icerik.data()));
            liste.push_back({yol, false, it->second, icerik.size()});
        }
        const PayloadAgaci kaynak(liste, sevkAyarlari);
        saglama = kaynak.saglama();
        // Walk order, then each content at the end of the block where its first file meets it.
        kaynak.gez([&](std::string_view yol, std::string_view, bool) {
            yollar.emplace_back(yol);
            return Hata{};
        });
        std::map<const unsigned char*, size_t> yer;
        for (const std::string& yol : yollar) {
            for (const PayloadGirdisi& g : liste) {
                if (g.yol != yol || g.klasor) continue;
                if (yer.try_emplace(g.veri, blok.size()).second)
                    blok.append(reinterpret_cast<const char*>(g.veri), g.boyut);
            }
        }
        for (const std::string& yol : yollar) {
            for (const PayloadGirdisi& g : liste) {
                if (g.yol != yol) continue;
                const auto* veri =
                    g.klasor ? nullptr : reinterpret_cast<const unsigned char*>(blok.data()) + yer[g.veri];
                girdiler.push_back({yollar[girdiler.size()], g.klasor, veri, g.boyut});
            }
        }
        for (uint32_t i = 0; i < girdiler.size(); ++i) yolSirasi.push_back(i);
        std::sort(yolSirasi.begin(), yolSirasi.end(),
                  [&](uint32_t a, uint32_t b) { return girdiler[a].yol < girdiler[b].yol; });
    }
    GomuluAgac(const GomuluAgac&) = delete;

    size_t sira(std::string_view yol) const {
        for (size_t i = 0; i < girdiler.size(); ++i) {
            if (girdiler[i].yol == yol) return i;
        }
        ADD_FAILURE() << yol;
        return 0;
    }
    // One bit flipped in a file's bytes, at the middle.
    void icerikBiti(std::string_view yol) {
        const PayloadGirdisi& g = girdiler[sira(yol)];
        blok[g.veri - reinterpret_cast<const unsigned char*>(blok.data()) + g.boyut / 2] ^= 0x10;
    }
};

// Files shaped like the add-in's: a large project, small ones, two names with the
// same bytes, a subfolder.
std::map<std::string, std::string> ornekDosyalar() {
    std::string arb(96 * 1024, '\0');
    for (size_t i = 0; i < arb.size(); ++i) arb[i] = static_cast<char>(i * 2654435761u >> 24);
    return {{"payload/.gitkeep", "yer tutucu"},
            {"payload/Ikon.bmp", "BM ikon"},
            {"payload/Vornik Rudir.arb", arb},
            {"payload/Vornik Rudir.txt", "$1\r\nVornik Rudir\r\n"},
            {"payload/alt/kopya.bmp", "BM ikon"}};
}

struct Bozulma {
    const char* ad;
    std::function<void(GomuluAgac&, Ayarlar&)> boz;
    const char* denetim;      // the check that failed, as the message names it
    bool kaldirmayiDurdurur;  // /kaldir checks the index and the settings, not the contents
};

const std::vector<Bozulma> bozulmalar{
    {"büyük dosyada bir bit", [](GomuluAgac& a, Ayarlar&) { a.icerikBiti("payload/Vornik Rudir.arb"); },
     "dosya içerikleri: sağlama değeri tutmuyor", false},
    {"küçük dosyada bir bit", [](GomuluAgac& a, Ayarlar&) { a.icerikBiti("payload/Vornik Rudir.txt"); },
     "dosya içerikleri: sağlama değeri tutmuyor", false},
    {"ortak içerikte bir bit", [](GomuluAgac& a, Ayarlar&) { a.icerikBiti("payload/alt/kopya.bmp"); },
     "dosya içerikleri: sağlama değeri tutmuyor", false},
    // "Vornik Rudir.txt" becomes "Vornik Rudir.tyt": still in order, another name.
    {"dizindeki bir yolda bir bit",
     [](GomuluAgac& a, Ayarlar&) { a.yollar[a.sira("payload/Vornik Rudir.txt")][22] ^= 0x01; },
     "dizin ve ayarlar: sağlama değeri tutmuyor", true},
    {"dizindeki bir boyutta bir bit",
     [](GomuluAgac& a, Ayarlar&) { a.girdiler[a.sira("payload/Ikon.bmp")].boyut ^= 0x04; },
     "dizin ve ayarlar: sağlama değeri tutmuyor", true},
    // A file's bytes taken for another's: the pointers are not summed, the contents' order is.
    {"bir dosyanın baytlarının yeri",
     [](GomuluAgac& a, Ayarlar&) {
         a.girdiler[a.sira("payload/alt/kopya.bmp")].veri = a.girdiler[a.sira("payload/.gitkeep")].veri;
         a.girdiler[a.sira("payload/alt/kopya.bmp")].boyut = a.girdiler[a.sira("payload/.gitkeep")].boyut;
     },
     "dizin ve ayarlar: sağlama değeri tutmuyor", true},
    {"iki dizin girdisi yer değiştirmiş",
     [](GomuluAgac& a, Ayarlar&) {
         std::swap(a.girdiler[a.sira("payload/Vornik Rudir.arb")], a.girdiler[a.sira("payload/Vornik Rudir.txt")]);
     },
     "payload/Vornik Rudir.arb: gezinti sırası tutmuyor", true},
    {"yol dizininde iki girdi yer değiştirmiş",
     [](GomuluAgac& a, Ayarlar&) { std::swap(a.yolSirasi[2], a.yolSirasi[3]); },
     "payload/Ikon.bmp: yol sırası tutmuyor", true},
    {"klasör girdisinde boyut", [](GomuluAgac& a, Ayarlar&) { a.girdiler[a.sira("payload/alt")].boyut = 1; },
     "payload/alt: boyut tutmuyor", true},
    {"ayarlar değişmiş", [](GomuluAgac&, Ayarlar& ayar) { ayar.eski = "VornikRudir|  Vornjk"; },
     "dizin ve ayarlar: sağlama değeri tutmuyor", true},
};

// What a run may change: everything but the log.
struct Durum {
    std::map<std::string, std::string> dosyalar;
    std::map<std::tuple<KayitKoku, std::string, std::string>, std::pair<uint32_t, std::string>> kayit;
    bool operator==(const Durum&) const = default;
};
Durum durum(const SahteSistem& os) {
    Durum d{os.goruntu(), {}};
    d.dosyalar.erase(varsayilanLogYolu);
    for (const auto& [anahtar, deger] : os.kayit) d.kayit[anahtar] = {deger.tur, deger.veri};
    return d;
}

void makineHazirla(SahteSistem& os) {
    hexagonMakinesi(os);
    os.klasorEkle(startup);
}

TEST(OzDenetim, SaglamAgacKurulurVeKaldirilir) {
    GomuluAgac agac(ornekDosyalar(), {"payload/alt"});
    const PayloadAgaci p(agac.girdiler, agac.yolSirasi, agac.saglama);
    SahteSistem os;
    makineHazirla(os);
    EXPECT_EQ(Kurulum(os, sevkAyarlari, p).kur(std::vector<std::string>{"/sessiz"}), 0) << os.icerik(varsayilanLogYolu);
    const std::string d = std::string(startup) + "\\Vornik Rudir";
    for (const auto& [yol, icerik] : ornekDosyalar()) {
        if (!yol.ends_with(".gitkeep")) {
            EXPECT_EQ(os.icerik(d + yol.substr(7)), icerik) << yol;
        }
    }
    EXPECT_EQ(os.icerik(d + "\\alt\\kopya.bmp"), "BM ikon");
    EXPECT_EQ(Kurulum(os, sevkAyarlari, p).kur(std::vector<std::string>{"/sessiz", "/kaldir"}), 0);
    EXPECT_FALSE(os.varMi(d));
}

TEST(OzDenetim, BozukKurulumHicbirSeyYazmadanVeSilmedenReddedilir) {
    for (const Bozulma& b : bozulmalar) {
        SCOPED_TRACE(b.ad);
        for (const char* islem : {"ilk kurulum", "kurulu sürümün üstüne", "kaldırma"}) {
            SCOPED_TRACE(islem);
            GomuluAgac agac(ornekDosyalar(), {"payload/alt"});
            const PayloadAgaci p(agac.girdiler, agac.yolSirasi, agac.saglama);
            SahteSistem os;
            makineHazirla(os);
            const bool ilk = std::strcmp(islem, "ilk kurulum") == 0;
            const bool kaldirma = std::strcmp(islem, "kaldırma") == 0;
            if (!ilk) {
                ASSERT_EQ(Kurulum(os, sevkAyarlari, p).kur(std::vector<std::string>{"/sessiz"}), 0);
            }
            os.agacKaldir(varsayilanLogYolu);
            os.degisiklikler.clear();
            os.kilitIstekleri.clear();
            Ayarlar ayar = sevkAyarlari;
            b.boz(agac, ayar);
            const Durum once = durum(os);

            std::vector<std::string> argumanlar{"/sessiz"};
            if (kaldirma) argumanlar.push_back("/kaldir");
            const int kod = Kurulum(os, ayar, p).kur(argumanlar);
            if (kaldirma && !b.kaldirmayiDurdurur) {
                EXPECT_EQ(kod, 0);
                continue;
            }
            EXPECT_EQ(kod, cikisBozukKurulum);
            // The start and date lines, then the message, the cause and the exit code.
            const std::string log = os.icerik(varsayilanLogYolu);
            const size_t mesajYeri = log.find('\n', log.find('\n') + 1) + 1 + 9;
            EXPECT_EQ(log.substr(mesajYeri), std::string("MESAJ: Kurulum dosyası bozuk: ") + b.denetim +
                                                 ".\n\nYeniden indirin.\n09:05:07 neden: kurulum dosyası bozuk: " +
                                                 b.denetim + "\n09:05:07 çıkış kodu: 1620\n");
            EXPECT_TRUE(durum(os) == once);
            for (const std::string& d : os.degisiklikler) EXPECT_NE(d.find(varsayilanLogYolu), std::string::npos) << d;
            EXPECT_TRUE(os.kilitIstekleri.empty());
            EXPECT_TRUE(os.yukseltmeCagrilari.empty());
        }
    }
}

// The tree as it lies in the executable's read-only data, in one block: the
// contents, the paths, the entries and the path index. An address or a length
// damaged so that it leads out of the block is refused before anything is read
// through it (read, it would end the process rather than the run).
TEST(OzDenetim, BlokDisinaCikanAdresOkunmadanReddedilir) {
    struct Hasar {
        const char* ad;
        std::function<void(PayloadGirdisi&)> boz;
    } hasarlar[] = {
        {"bir yolun adresi", [](PayloadGirdisi& g) { g.yol = {g.yol.data() + (uint64_t{1} << 44), g.yol.size()}; }},
        {"bir yolun uzunluğu", [](PayloadGirdisi& g) { g.yol = {g.yol.data(), g.yol.size() ^ (uint64_t{1} << 40)}; }},
        {"bir dosyanın baytlarının adresi", [](PayloadGirdisi& g) { g.veri += uint64_t{1} << 44; }},
        {"bir dosyanın boyutu", [](PayloadGirdisi& g) { g.boyut ^= uint64_t{1} << 40; }},
        {"hasarsız", [](PayloadGirdisi&) {}},
    };
    for (const Hasar& h : hasarlar) {
        SCOPED_TRACE(h.ad);
        GomuluAgac agac(ornekDosyalar(), {"payload/alt"});
        std::vector<uint64_t> depo(agac.blok.size() / 8 + 4096);
        auto* bas = reinterpret_cast<unsigned char*>(depo.data());
        unsigned char* son = bas;
        const auto koy = [&son](const void* p, size_t n) {
            son = static_cast<unsigned char*>(std::memcpy(son, p, n)) + (n + 7) / 8 * 8;
            return son - (n + 7) / 8 * 8;
        };
        const unsigned char* blok = koy(agac.blok.data(), agac.blok.size());
        std::vector<PayloadGirdisi> girdiler = agac.girdiler;
        for (PayloadGirdisi& g : girdiler) {
            g.yol = {reinterpret_cast<const char*>(koy(g.yol.data(), g.yol.size())), g.yol.size()};
            if (g.veri) g.veri = blok + (g.veri - reinterpret_cast<const unsigned char*>(agac.blok.data()));
        }
        h.boz(girdiler[agac.sira("payload/Vornik Rudir.txt")]);
        auto* dizi = reinterpret_cast<const PayloadGirdisi*>(koy(girdiler.data(), girdiler.size() * sizeof girdiler[0]));
        auto* sira = reinterpret_cast<const uint32_t*>(koy(agac.yolSirasi.data(), agac.yolSirasi.size() * 4));
        const PayloadAgaci p({dizi, girdiler.size()}, {sira, agac.yolSirasi.size()}, agac.saglama, bas, son);
        SahteSistem os;
        makineHazirla(os);
        const Durum once = durum(os);
        const bool saglam = std::strcmp(h.ad, "hasarsız") == 0;
        EXPECT_EQ(Kurulum(os, sevkAyarlari, p).kur(std::vector<std::string>{"/sessiz"}),
                  saglam ? 0 : cikisBozukKurulum);
        if (!saglam) {
            EXPECT_NE(os.icerik(varsayilanLogYolu).find("MESAJ: Kurulum dosyası bozuk: payload: adres tutmuyor."),
                      std::string::npos)
                << os.icerik(varsayilanLogYolu);
            EXPECT_TRUE(durum(os) == once);
        }
    }
}

TEST(OzDenetim, YukseltilmisKopyaVeKutu) {
    // The elevated copy checks as well; an interactive run says so in a box.
    GomuluAgac agac(ornekDosyalar(), {"payload/alt"});
    agac.icerikBiti("payload/Ikon.bmp");
    const PayloadAgaci p(agac.girdiler, agac.yolSirasi, agac.saglama);
    for (const char* anahtar : {"/yukselt", ""}) {
        SahteSistem os;
        makineHazirla(os);
        os.yazmayiEngelle(startup);
        const Durum once = durum(os);
        EXPECT_EQ(Kurulum(os, sevkAyarlari, p).kur(std::vector<std::string>{anahtar}), cikisBozukKurulum);
        EXPECT_TRUE(durum(os) == once);
        EXPECT_TRUE(os.yukseltmeCagrilari.empty());
        ASSERT_EQ(os.kutular.size(), 1u);
        EXPECT_EQ(os.kutular[0].metin,
                  "Kurulum dosyası bozuk: dosya içerikleri: sağlama değeri tutmuyor.\n\nYeniden indirin.");
        EXPECT_EQ(os.kutular[0].stil, stilHata);
    }
}

}  // namespace
}  // namespace vornik

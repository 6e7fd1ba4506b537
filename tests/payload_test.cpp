#include "payload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornik {
namespace {

TEST(Payload, GezintiAdSirasindaVeKlasorIcindekilerindenOnce) {
    // Given out of order; "a-b" sorts between "a" and "a/..." by bytes, but a
    // directory's contents come right after the directory.
    const PayloadAgaci agac({
        {"payload/b.txt", false, nullptr, 0},
        {"payload/a-b", false, nullptr, 0},
        {"payload/a/z.bmp", false, nullptr, 0},
        {"payload", true, nullptr, 0},
        {"payload/a", true, nullptr, 0},
        {"payload/B.txt", false, nullptr, 0},
        {"payload/a/y", true, nullptr, 0},
    });
    std::vector<std::string> sira;
    EXPECT_FALSE(agac.gez([&](std::string_view yol, std::string_view ad, bool klasor) {
        sira.push_back(std::string(yol) + "|" + std::string(ad) + (klasor ? "/" : ""));
        return Hata{};
    }));
    EXPECT_EQ(sira,
              (std::vector<std::string>{"payload|payload/", "payload/B.txt|B.txt", "payload/a|a/", "payload/a/y|y/",
                                        "payload/a/z.bmp|z.bmp", "payload/a-b|a-b", "payload/b.txt|b.txt"}));
}

TEST(Payload, ZiyaretcininHatasiGezintiyiDurdurur) {
    const PayloadAgaci agac(
        {{"payload", true, nullptr, 0}, {"payload/a", false, nullptr, 0}, {"payload/b", false, nullptr, 0}});
    int ziyaret = 0;
    const Hata h = agac.gez([&](std::string_view, std::string_view ad, bool) {
        ++ziyaret;
        return ad == "a" ? Hata::yeni("dur") : Hata{};
    });
    EXPECT_EQ(h.metin, "dur");
    EXPECT_EQ(ziyaret, 2);
}

TEST(Payload, OkumaKopyasizVeBaytBaytSorguAdKuraliyla) {
    static const unsigned char veri[] = {1, 2, 3};
    const PayloadAgaci agac({{"payload", true, nullptr, 0}, {"payload/Vornik.TXT", false, veri, 3}});
    const auto okunan = agac.oku("payload/Vornik.TXT");
    ASSERT_FALSE(okunan.hata);
    EXPECT_EQ(static_cast<const void*>(okunan.deger.data()), static_cast<const void*>(veri));
    EXPECT_EQ(okunan.deger.size(), 3u);
    EXPECT_TRUE(agac.varMi("payload/Vornik.TXT"));
    // A name found on a disk is looked up as Windows compares names.
    EXPECT_TRUE(agac.varMi("payload/vornik.txt"));
    EXPECT_TRUE(agac.varMi("PAYLOAD/VORNIK.txt"));
    EXPECT_FALSE(agac.varMi("PAYLOAD/VORNıK.txt"));  // ı and İ are letters of their own
    EXPECT_FALSE(agac.varMi("payload/VORNİK.TXT"));
    EXPECT_FALSE(agac.varMi("payload/Vornik.TXT "));
    EXPECT_TRUE(agac.oku("payload/vornik.txt").hata);  // the tree's own path, byte for byte
    EXPECT_TRUE(agac.oku("payload/yok").hata);
    EXPECT_TRUE(agac.oku("payload").hata);
}

}  // namespace
}  // namespace vornik

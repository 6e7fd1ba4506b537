// Finding the add-in Startup folders of every Alphacam installation.
#include "kurulum.h"
#include "yol.h"

namespace vornik {

namespace {

struct KayitAdayi {
    KayitKoku kok;
    std::string_view anahtar;
};

constexpr KayitAdayi kayitAdaylari[] = {
    {KayitKoku::kullanici, "Software\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR"},
    {KayitKoku::makine, "SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR"},
    {KayitKoku::makine, "SOFTWARE\\WOW6432Node\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR"},
};

constexpr std::string_view startupEki = "LICOMDIR\\VBMacros\\Startup";
constexpr std::string_view varsayilanLicomStartup = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup";

}  // namespace

// An odd last byte is dropped.
std::string kayitMetni(std::string_view bayt) {
    std::u16string s;
    for (size_t i = 0; i + 1 < bayt.size(); i += 2) {
        const auto c =
            static_cast<char16_t>(static_cast<unsigned char>(bayt[i]) | (static_cast<unsigned char>(bayt[i + 1]) << 8));
        if (c == 0) break;
        s += c;
    }
    return utf8e(s);
}

bool Kurulum::klasorVarMi(std::string_view yol) {
    const Sonuc<bool> durum = os_.yolSorgula(yol);
    // Removing, a folder that cannot be examined may hold the add-in: it becomes a
    // target, which then fails with its error rather than count as not installed.
    if (durum.hata) return kaldir && !durum.hata.yok;
    return durum.deger;
}

std::string Kurulum::licomStartup(IslevBagi<bool(const std::string&)> varMi) {
    for (const KayitAdayi& aday : kayitAdaylari) {
        const std::optional<KayitDegeri> deger = os_.kayitDegeri(aday.kok, aday.anahtar, "");
        if (!deger || (deger->tur != REG_SZ_TURU && deger->tur != REG_EXPAND_SZ_TURU)) continue;
        std::string yol = kayitMetni(deger->veri);
        if (yol.empty()) continue;
        if (yol.back() != '\\') yol += '\\';
        yol += startupEki;
        if (varMi(yol)) return yol;
    }
    return std::string(varsayilanLicomStartup);
}

std::vector<std::string> Kurulum::alphacamStartupKlasorleri() {
    const std::string licom = licomStartup([this](const std::string& y) { return klasorVarMi(y); });
    std::vector<std::string> sonuc;
    auto ekle = [&sonuc](const std::string& yol) {
        for (const std::string& s : sonuc) {
            if (adlarAyniMi(s, yol)) return;
        }
        sonuc.push_back(yol);
    };

    for (std::string_view degisken : {"ProgramFiles", "ProgramFiles(x86)"}) {
        const std::optional<std::string> kok = os_.ortamDegiskeni(degisken);
        if (!kok || kok->empty()) continue;
        for (std::string_view satici : {"Hexagon", "Vero Software"}) {
            const std::string saticiKlasoru = yolBirlestir(*kok, satici);
            const Sonuc<std::vector<Girdi>> girdiler = listele(saticiKlasoru);
            if (girdiler.hata) continue;
            for (const Girdi& g : girdiler.deger) {
                if (!g.klasor || !adlarAyniMi(std::string_view(g.ad).substr(0, 8), "alphacam")) continue;
                const std::string kendiStartup = yolBirlestir(yolBirlestir(saticiKlasoru, g.ad), "StartUp");
                if (satici == "Hexagon" && klasorVarMi(licom)) {
                    ekle(licom);
                } else if (klasorVarMi(kendiStartup)) {
                    ekle(kendiStartup);
                }
            }
        }
    }
    if (sonuc.empty() && klasorVarMi(licom)) ekle(licom);
    return sonuc;
}

}  // namespace vornik

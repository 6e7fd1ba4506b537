// A fixture for the install stages: the stand-in machine, the shipped settings
// and a small payload, with helpers to read back the log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kurulum.h"
#include "sahte_sistem.h"
#include "yol.h"

namespace vornik {

inline constexpr Ayarlar sevkAyarlari{"Vornik Rudir", "Vornik Rudir", "VornikRudir|  Vornik", "1.4.0", "Orvant",
                                       "{5D1E8A43-2B7C-4F19-9A06-C3E7B18F4D52}"};

inline std::vector<PayloadGirdisi> kucukPayload() {
    static const unsigned char arb[] = "ARB";
    static const unsigned char txt[] = "$1 Vornik";
    static const unsigned char bmp[] = "BM";
    static const unsigned char tut[] = "yer tutucu";
    return {
        {"payload", true, nullptr, 0},
        {"payload/.gitkeep", false, tut, sizeof tut - 1},
        {"payload/Vornik Rudir.arb", false, arb, sizeof arb - 1},
        {"payload/Vornik Rudir.txt", false, txt, sizeof txt - 1},
        {"payload/Ikon.bmp", false, bmp, sizeof bmp - 1},
    };
}

// Where the kept uninstaller lives on the stand-in machine, per user and per machine.
inline constexpr const char* kullaniciKaldiricisi = "C:\\Users\\kullanici\\AppData\\Local\\Programs\\Vornik Rudir";
inline constexpr const char* makineKaldiricisi = "C:\\Program Files\\Vornik Rudir";
inline constexpr const char* kaldirmaAnahtari = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vornik Rudir";
inline bool kaldiriciYolundaMi(std::string_view yol) {
    for (std::string_view k : {kullaniciKaldiricisi, makineKaldiricisi, "C:\\Users\\kullanici\\AppData\\Local\\Programs"}) {
        if (yol == k || (yol.starts_with(k) && yol[k.size()] == '\\')) return true;
    }
    return false;
}

// Where a run logs without /LOG= on the stand-in machine.
inline constexpr const char* varsayilanLogYolu =
    "C:\\Users\\kullanici\\AppData\\Local\\Temp\\vornik-kurulum-Vornik_Rudir.log";

// The lines of a log file without their time stamps.
inline std::vector<std::string> logDosyasiSatirlari(const SahteSistem& makine,
                                                    const std::string& dosya = varsayilanLogYolu) {
    std::vector<std::string> satirlar;
    const std::string icerik = makine.icerik(dosya);
    size_t bas = 0;
    while (bas < icerik.size()) {
        const size_t son = icerik.find('\n', bas);
        satirlar.push_back(icerik.substr(bas + 9, son - bas - 9));
        bas = son + 1;
    }
    return satirlar;
}

// A machine with the user's temporary folder and a Hexagon installation
// registered at C:\ALPHACAM (its folders are the caller's), Alphacam not running.
inline void hexagonMakinesi(SahteSistem& os) {
    os.klasorEkle("C:\\Users\\kullanici\\AppData\\Local\\Temp");
    os.kayitMetniKoy(KayitKoku::makine, "SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR", u"C:\\ALPHACAM");
    os.surecler.push_back({"explorer.exe"});
}

class KurulumOrtami : public ::testing::Test {
protected:
    static constexpr const char* kayitAnahtari = "SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR";
    static constexpr const char* logYolu = varsayilanLogYolu;

    explicit KurulumOrtami(Ayarlar a = sevkAyarlari, std::vector<PayloadGirdisi> p = kucukPayload())
        : ayar(a), payload(std::move(p), ayar), kurulum(os, ayar, payload) {
        os.klasorEkle("C:\\Users\\kullanici\\AppData\\Local\\Temp");
        }

    // A Hexagon installation whose registry value names the root of its LICOMDIR.
    std::string hexagonKur(std::string kok = "C:\\ALPHACAM") {
        std::u16string k(kok.begin(), kok.end());
        os.kayitMetniKoy(KayitKoku::makine, kayitAnahtari, k);
        const std::string startup = kok + "\\LICOMDIR\\VBMacros\\Startup";
        os.klasorEkle(startup);
        return startup;
    }

    int calistir(std::vector<std::string> argumanlar = {}) { return kurulum.kur(argumanlar); }

    std::vector<std::string> tumLogSatirlari(const std::string& dosya = logYolu) const {
        return logDosyasiSatirlari(os, dosya);
    }

    // The log's lines of events: without the date, cause and exit-code lines of
    // each run, which tests of their own check.
    std::vector<std::string> logSatirlari() const {
        std::vector<std::string> satirlar;
        for (std::string& s : tumLogSatirlari()) {
            if (!s.starts_with("tarih: ") && !s.starts_with("neden: ") && !s.starts_with("çıkış kodu: ")) {
                satirlar.push_back(std::move(s));
            }
        }
        return satirlar;
    }

    bool logdaVar(const std::string& satir) const {
        for (const std::string& s : logSatirlari()) {
            if (s == satir) return true;
        }
        return false;
    }

    // Changes other than the write probe's short-lived file.
    static std::vector<std::string> eklentiDegisiklikleri(const SahteSistem& makine) {
        std::vector<std::string> v;
        for (const std::string& d : makine.degisiklikler) {
            if (d.find("\\vornik-yazma-testi-") == std::string::npos) v.push_back(d);
        }
        return v;
    }

    // The stages on folders opened by path, as the sequence opens them.
    Hata dagitimaYaz(Kurulum& k, const std::string& dagitim, SahteSistem* makine = nullptr) {
        Sonuc<std::unique_ptr<Klasor>> t = (makine ? *makine : os).klasorAc(ustKlasor(dagitim), true);
        return t.hata ? t.hata : k.dagitimaKur(*t.deger);
    }
    void eskiKlasorleriSil(const std::string& hedef) {
        Sonuc<std::unique_ptr<Klasor>> t = os.klasorAc(hedef, true);
        if (t.hata) return;
        Sonuc<std::vector<Girdi>> g = t.deger->listele();
        std::sort(g.deger.begin(), g.deger.end(), [](const Girdi& a, const Girdi& b) { return a.ad < b.ad; });
        kurulum.eskiKlasorleriSil(*t.deger, g.deger);
    }
    void artiklariSil(const std::string& dagitim) {
        Sonuc<std::unique_ptr<Klasor>> t = os.klasorAc(dagitim, true);
        if (!t.hata) kurulum.artiklariSil(*t.deger);
    }

    SahteSistem os;
    Ayarlar ayar;
    PayloadAgaci payload;
    Kurulum kurulum;
};

}  // namespace vornik

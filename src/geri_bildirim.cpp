// The log file and message boxes: the only ways anything reaches the user.
#include <algorithm>

#include "kurulum.h"
#include "yol.h"

namespace vornik {

std::string Kurulum::urunAdi() const {
    if (!ayar_.urun.empty()) return std::string(ayar_.urun);
    return std::string(bosluklariKirp(ayar_.dagitim));
}

std::string Kurulum::baslik() const {
    return urunAdi() + " Kurulum";
}

std::string Kurulum::logDosyasi() const {
    std::string ad = urunAdi();
    std::replace(ad.begin(), ad.end(), ' ', '_');
    const std::optional<std::string> gecici = os_.geciciKlasor();
    if (!gecici || gecici->empty()) return {};
    return yolBirlestir(*gecici, "vornik-kurulum-" + ad + ".log");
}

void Kurulum::satirYaz(const std::string& mesaj) {
    const YerelSaat t = os_.yerelSaat();
    auto ikiBasamak = [](int n) {
        return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
    };
    const std::string satir =
        ikiBasamak(t.saat) + ":" + ikiBasamak(t.dakika) + ":" + ikiBasamak(t.saniye) + " " + mesaj + "\n";
    if (sessiz) os_.ciktiYaz(satir);
    const std::string dosya = logDosyasi();
    if (dosya.empty()) return;  // no temporary folder: the line is lost
    os_.dosyayaEkle(dosya, satir);
}

int Kurulum::mesaj(std::string_view metin, Stil stil) {
    if (sessiz) {
        logYaz("MESAJ: %s", metin);
        return cevapTamam;
    }
    return os_.mesajKutusu(metin, baslik(), stil);
}

}  // namespace vornik

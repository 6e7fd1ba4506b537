// One run at a time, across every logon session: two runs working in the same
// Startup folders would remove each other's staged files.
#include "kurulum.h"

namespace vornik {

bool Kurulum::kilitAsamasi() {
    const std::string ad = kilitAdi();
    // The elevated copy runs while the run that started it holds the lock and
    // waits for it: waiting for that lock would deadlock the two.
    if (yukseltilmis && os_.ustSurecKilitSahibiMi(ad)) return true;
    // A first look. Silent, then a wait; interactive, a box at once, since the
    // run that holds the lock may be waiting behind this window for its user (its
    // last box): Retry looks again, a little longer.
    uint32_t bekleme = 0;
    KilitSonucu s;
    while ((s = os_.kilitAl(ad, bekleme)) == KilitSonucu::dolu) {
        if (sessiz && bekleme == 0) {
            static_assert(kilitBeklemesiMs == 30'000, "the line below names the wait");
            logYaz("başka bir kurulum ya da kaldırma sürüyor; bitmesi 30 saniyeye kadar bekleniyor");
            bekleme = kilitBeklemesiMs;
            continue;
        }
        if (bekleme == 0) logYaz("başka bir kurulum ya da kaldırma sürüyor; kullanıcıya soruluyor");
        const std::string urun = urunAdi();
        if (mesaj(bicimle(sessiz ? "Başka bir %s kurulumu ya da kaldırması sürüyor. Bitmesini bekleyip Yeniden "
                                   "Dene'ye basın."
                                 : "Başka bir %s kurulumu ya da kaldırması sürüyor. Öbür kurulumun penceresi bu "
                                   "pencerenin arkasında kalmış olabilir: onu bitirip Yeniden Dene'ye basın.",
                          {urun}),
                  stilYenidenDene) != cevapYenidenDene) {
            return false;
        }
        bekleme = kilitYenidenDenemeMs;
    }
    if (s == KilitSonucu::terkedilmis) logYaz("önceki çalışma kilidi bırakmadan sona ermiş; devam ediliyor");
    return true;
}

}  // namespace vornik

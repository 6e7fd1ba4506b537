// One run at a time, across every logon session: two runs working in the same
// Startup folders would remove each other's staged files.
#include "kurulum.h"

namespace vornik {

bool Kurulum::kilitAsamasi() {
    const std::string ad = kilitAdi();
    // The elevated copy runs while the run that started it holds the lock and
    // waits for it: waiting for that lock would deadlock the two.
    if (yukseltilmis && os_.ustSurecKilitSahibiMi(ad)) return true;
    // A first look, then a wait, then (interactive) a box: Retry looks again.
    uint32_t bekleme = 0;
    KilitSonucu s;
    while ((s = os_.kilitAl(ad, bekleme)) == KilitSonucu::dolu) {
        if (bekleme == 0) {
            static_assert(kilitBeklemesiMs == 30'000, "the line below names the wait");
            logYaz("başka bir kurulum ya da kaldırma sürüyor; bitmesi 30 saniyeye kadar bekleniyor");
            bekleme = kilitBeklemesiMs;
            continue;
        }
        const std::string urun = urunAdi();
        if (mesaj(bicimle("Başka bir %s kurulumu ya da kaldırması sürüyor. Bitmesini bekleyip Yeniden Dene'ye basın.",
                          {urun}),
                  stilYenidenDene) != cevapYenidenDene) {
            return false;
        }
        bekleme = 0;
    }
    if (s == KilitSonucu::terkedilmis) logYaz("önceki çalışma kilidi bırakmadan sona ermiş; devam ediliyor");
    return true;
}

}  // namespace vornik

/*
 * Holds the chooser's page arithmetic as functions without state, so a caller keeps the page
 * number and passes it in.
 */
#include "screens/MapChooser.h"

namespace screens {

bool buttonOffered(int button, int isHelp) { return button == tutorialButton || isHelp != 0; }

// At width 960, page 1 gives 0 and page 3 gives -1920.
double stripX(int page, double screenWidth) { return screenWidth * (1 - page); }

double pageCentreX(int page, double screenWidth) { return (2.0 * page - 1) / 2.0 * screenWidth; }

double spotX(const MapButtonSpot& spot, double screenWidth) {
    return pageCentreX(spot.page, screenWidth) + spot.dx;
}

double spotY(const MapButtonSpot& spot, double screenHeight) { return screenHeight / 2.0 + spot.dy; }

int pageAfterSwipe(int page, double distance, bool cancelled) {
    if (cancelled) return page;
    // The limit is pageCount, so page 3 still turns on to page 4.
    if (distance < -swipeThreshold && page < pageCount) return page + 1;
    if (distance > swipeThreshold && page > 1) return page - 1;
    return page;
}

ArrowsShown arrowsFor(int page) { return {page > 1, page < pageCount}; }

}  // namespace screens

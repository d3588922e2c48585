#pragma once

#include <QFont>

// The windows' fonts, named face by face so that a window looks the same
// whatever the locale: the user's locale would otherwise pick the face for
// the generic sans-serif family, and with it the look of every caption.
class UiFonts
{
public:
    // The windows' font at the given pixel size: Latin letters from a plain
    // sans-serif face, Chinese characters from a Ming (Song) face, as Chinese
    // systems showed them in their sans-serif interface font.
    static QFont window(int pixelSize = 11);

    // The Kai face of the labelled fields and some buttons. English captions
    // are shown in the window font instead: the Kai face's Latin letters are
    // wide and its short forms would not fit.
    static QFont kai();

private:
    UiFonts() = delete;
};

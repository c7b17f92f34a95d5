#pragma once

#include "PhotographedText.h"
#include "ScreenShot.h"

namespace bench {

// Real Qt item views photographed through the screen capturer with the lines they show: the header, then each row's
// cells left to right. Rows alternate their ground, one column is grey and one row is selected (white on the
// highlight colour).
class ItemViewShot {
public:
    // A QTreeWidget of folders and files (Name, Size, Modified), one folder open; `korean` names them in Korean.
    static PhotographedText tree(ScreenShot &shot, bool dark, bool korean = false, int pixelSize = 13);
    // A QTableWidget of contacts (Name, Email, Phone, Last seen) with no row numbers.
    static PhotographedText table(ScreenShot &shot, bool dark, int pixelSize = 13);
    // A sidebar list of places, one row selected; `korean` names them in Korean.
    static PhotographedText selectedListRow(ScreenShot &shot, bool korean, bool dark = false);
    // A spreadsheet-like QTableWidget: grid lines, column letters and row numbers in the headers, figures aligned
    // right, one cell selected.
    static PhotographedText spreadsheet(ScreenShot &shot);
};

} // namespace bench

#pragma once
// Where a widget's text is drawn: the first and last rows with dark pixels within `part` as
// its window draws it on white. Two texts stand level when their last rows are the same.
#include <climits>

class QWidget;

struct InkRows {
    int top = INT_MAX;
    int bottom = -1; // -1: nothing dark
};

InkRows inkRows(QWidget* window, QWidget* part);

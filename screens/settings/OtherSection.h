#pragma once

#include <QGroupBox>

class AppSettings;

// The "Other" section of the Advanced tab: automatic copy of each translation and the joining of recognised lines.
class OtherSection : public QGroupBox {
    Q_OBJECT
public:
    explicit OtherSection(AppSettings &settings, QWidget *parent = nullptr);
};

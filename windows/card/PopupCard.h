#pragma once

#include <QWidget>

// The rounded card of the result popup and the quick-translate panel: corner radius 12 over a translucent window
// colour; the opaque window colour under Reduce Transparency or when no compositor can show translucency.
// Reduce Transparency is read at every paint. Its shadow lies outside it: the window draws it (CardShadow).
class PopupCard : public QWidget {
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 12;

    explicit PopupCard(QWidget *parent = nullptr);

    // The small resize glyph at the bottom-right corner, over the popup's resize grip.
    void setCornerGlyphVisible(bool visible);
    bool isCornerGlyphVisible() const { return m_cornerGlyph; }

    // Whether the background is drawn opaque now.
    bool isOpaque() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_cornerGlyph = false;
};

#pragma once
// The picture of the product shown centred over the main window for two
// seconds while the window is being built. The pictures depend on the
// interface language; without a picture nothing is shown.
#include <QPixmap>
#include <QWidget>
#include <cstdint>

class CStartScreenWnd : public QWidget {
    Q_OBJECT
public:
    explicit CStartScreenWnd(QWidget* parent = nullptr);

    static void EnableStartScreen(bool enable) { s_enabled = enable; }
    static bool enabled() { return s_enabled; }
    // Shows the picture of the interface language once, waits two seconds
    // with the user-interface thread (the frame is still being built) and
    // hides it again.
    static void ShowStartScreen(QWidget* parent, uint16_t lang_id, uint16_t sub_lang_id);
    // The picture of a language: 102 Chinese, 472 Portuguese (Brazil), 469 any other.
    static int PictureId(uint16_t lang_id, uint16_t sub_lang_id);
    bool Create();
    void HideStartScreen() { hide(); }

    uint16_t m_wLangId = 0;
    uint16_t m_wSubLangId = 0xFFFF;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static inline bool s_enabled = true;
    QPixmap m_picture;
};

#pragma once

#include <QString>
#include <QWidget>

namespace platform {

// The settings of one marquee panel, as its window layout stores them.
struct MarqueeSettings
{
    QString Caption{};
};

// A panel across which a caption scrolls over a still picture.
class Marquee : public QWidget
{
    Q_OBJECT

public:
    explicit Marquee(const MarqueeSettings &settings, QWidget *parent = nullptr);

private:
    const MarqueeSettings m_settings;
};

} // namespace platform

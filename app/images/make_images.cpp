// Draws the pictures of the resource bundle (indicator balls, view preset
// hands, action icons and the maker's logo) so that every image of the
// program can be rebuilt from source. Usage: chirolux-images <images folder>
// (the folder that holds images.qrc); it writes icons/*.png and logos/*.png.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <cmath>

namespace {

// The finger colours of the hand drawing: thumb, then the fingers across the
// hand, so the pictures match what the view shows.
const QColor fingerColors[5] = {
    QColor(128, 128, 255), QColor(255, 76, 76), QColor(0, 204, 51),
    QColor(204, 204, 51), QColor(204, 204, 204)};

const QColor skin(238, 214, 190);
const QColor outline(70, 55, 45);

QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage ball(const QColor& color)
{
    QImage image = blankImage(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(6.0, 5.5), 9.0, QPointF(5.5, 5.0));
    shade.setColorAt(0.0, color.lighter(190));
    shade.setColorAt(0.45, color);
    shade.setColorAt(1.0, color.darker(220));
    p.setPen(QPen(color.darker(260), 0.8));
    p.setBrush(shade);
    p.drawEllipse(QPointF(8.0, 8.0), 7.0, 7.0);
    return image;
}

// One finger as a thick rounded stroke from its base to its tip, with the
// thimble at the tip in the finger's colour.
void drawFinger(QPainter& p, QPointF base, QPointF tip, double width, const QColor& tipColor)
{
    p.setPen(QPen(outline, width + 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(base, tip);
    p.setPen(QPen(skin, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(base, tip);
    const double r = width * 0.5 + 0.6;
    p.setPen(QPen(tipColor.darker(170), 1.0));
    p.setBrush(tipColor);
    p.drawEllipse(tip, r, r);
}

// A right hand seen from above, fingers up, thumb to the left.
QImage handTop()
{
    QImage image = blankImage(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    drawFinger(p, QPointF(25, 44), QPointF(9, 29), 8.0, fingerColors[0]);

    const QPointF bases[4] = {QPointF(24, 34), QPointF(31, 33), QPointF(38, 34), QPointF(44, 36)};
    const QPointF tips[4] = {QPointF(21, 11), QPointF(31, 6), QPointF(41, 10), QPointF(50, 18)};
    const double widths[4] = {7.0, 7.5, 7.0, 6.0};
    for (int i = 0; i < 4; ++i)
        drawFinger(p, bases[i], tips[i], widths[i], fingerColors[i + 1]);

    QPainterPath palm;
    palm.moveTo(20, 33);
    palm.cubicTo(28, 29, 40, 30, 48, 35);
    palm.cubicTo(50, 45, 46, 56, 40, 60);
    palm.lineTo(27, 60);
    palm.cubicTo(22, 55, 18, 45, 20, 33);
    p.setPen(QPen(outline, 1.0));
    p.setBrush(skin);
    p.drawPath(palm);
    return image;
}

// The same hand seen along the thumb: the thumb points at the viewer and shows
// only its thimble, the fingers stand behind it in profile.
QImage handThumb()
{
    QImage image = blankImage(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Fingers from the little finger (back) to the index finger (front),
    // fanned so that each coloured tip stays visible.
    const QPointF tips[4] = {QPointF(52, 36), QPointF(55, 27), QPointF(54, 18), QPointF(49, 10)};
    for (int i = 0; i < 4; ++i)
        drawFinger(p, QPointF(24, 30 - 2 * i), tips[i], 8.0, fingerColors[i + 1]);

    QPainterPath palm;
    palm.addRoundedRect(QRectF(6, 14, 26, 40), 10, 10);
    p.setPen(QPen(outline, 1.0));
    p.setBrush(skin);
    p.drawPath(palm);

    // Thumb foreshortened towards the viewer.
    p.setPen(QPen(outline, 1.0));
    p.setBrush(skin.darker(108));
    p.drawEllipse(QPointF(25, 44), 10.5, 10.5);
    QRadialGradient thimble(QPointF(23, 42), 8.0);
    thimble.setColorAt(0.0, fingerColors[0].lighter(140));
    thimble.setColorAt(1.0, fingerColors[0].darker(130));
    p.setPen(QPen(fingerColors[0].darker(180), 1.0));
    p.setBrush(thimble);
    p.drawEllipse(QPointF(25, 44), 7.0, 7.0);
    return image;
}

// Quit: a power symbol.
QImage quitIcon()
{
    QImage image = blankImage(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(190, 30, 30);
    p.setPen(QPen(red, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 4), QPointF(16, 15));
    return image;
}

// Online and offline: radio waves from a transmitter dot; offline greys them
// out and crosses them.
QImage linkIcon(bool online)
{
    QImage image = blankImage(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor wave = online ? QColor(20, 150, 60) : QColor(130, 130, 130);
    p.setPen(Qt::NoPen);
    p.setBrush(wave);
    p.drawEllipse(QPointF(16, 24), 3.5, 3.5);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 2; ++i) {
        const double r = 3.5 + 6.0 * i;
        p.setPen(QPen(wave, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(16 - r, 24 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    if (!online) {
        p.setPen(QPen(QColor(200, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(26, 26));
    }
    return image;
}

// The letters of the word mark as strokes in a cell one unit high; a letter
// of width w spans x from 0 to w.
QPainterPath letter(QChar c, double w)
{
    QPainterPath path;
    switch (c.toLatin1()) {
    case 'V':
        path.moveTo(0, 0);
        path.lineTo(w / 2, 1);
        path.lineTo(w, 0);
        break;
    case 'E':
        path.moveTo(w, 0);
        path.lineTo(0, 0);
        path.lineTo(0, 1);
        path.lineTo(w, 1);
        path.moveTo(0, 0.5);
        path.lineTo(w * 0.82, 0.5);
        break;
    case 'L':
        path.moveTo(0, 0);
        path.lineTo(0, 1);
        path.lineTo(w, 1);
        break;
    case 'M':
        path.moveTo(0, 1);
        path.lineTo(0, 0);
        path.lineTo(w / 2, 0.62);
        path.lineTo(w, 0);
        path.lineTo(w, 1);
        break;
    case 'A':
        path.moveTo(0, 1);
        path.lineTo(w / 2, 0);
        path.lineTo(w, 1);
        path.moveTo(w * 0.2, 0.64);
        path.lineTo(w * 0.8, 0.64);
        break;
    case 'R':
        path.moveTo(0, 1);
        path.lineTo(0, 0);
        path.lineTo(w * 0.55, 0);
        path.cubicTo(w * 0.95, 0, w * 0.95, 0.5, w * 0.55, 0.5);
        path.lineTo(0, 0.5);
        path.moveTo(w * 0.5, 0.5);
        path.lineTo(w, 1);
        break;
    default:
        break;
    }
    return path;
}

// The maker's logo: five finger-tip dots on an arc over a stylised palm, then
// the word mark.
QImage logo()
{
    QImage image = blankImage(2660, 1105);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(28, 44, 96);

    // Mark: a palm ring and five tips on an arc above it, drawn in a frame
    // of its own so that its size can be tuned in one place.
    p.save();
    p.translate(500, 700);
    p.scale(0.9, 0.9);
    p.setPen(QPen(ink, 70));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 190, 190);
    const double angles[5] = {200, 245, 270, 295, 325};
    const double radii[5] = {380, 430, 450, 430, 390};
    for (int i = 0; i < 5; ++i) {
        const double a = angles[i] * M_PI / 180.0;
        const QPointF tip(radii[i] * std::cos(a), radii[i] * std::sin(a));
        const QPointF base(230 * std::cos(a), 230 * std::sin(a));
        p.setPen(QPen(ink, 60, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(base, tip);
        QRadialGradient shade(tip - QPointF(25, 25), 110);
        shade.setColorAt(0.0, fingerColors[i].lighter(130));
        shade.setColorAt(1.0, fingerColors[i].darker(140));
        p.setPen(QPen(ink, 16));
        p.setBrush(shade);
        p.drawEllipse(tip, 85, 85);
    }
    p.restore();

    // Word mark, stroked in a cell one unit high, then an underline in the
    // finger colours.
    const QString word = QStringLiteral("VELMAR");
    const double widths[6] = {0.8, 0.62, 0.6, 0.85, 0.8, 0.68};
    const double height = 240, gap = 0.17, stroke = 0.15;
    const double left = 1000, top = 560 - height / 2;
    double x = left;
    for (int i = 0; i < word.size(); ++i) {
        p.save();
        p.translate(x, top);
        p.scale(height, height);
        p.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(letter(word.at(i), widths[i]));
        p.restore();
        x += (widths[i] + gap + stroke) * height;
    }
    const double right = x - (gap + stroke) * height + stroke * height / 2;
    const double segment = (right - left) / 5.0;
    for (int i = 0; i < 5; ++i)
        p.fillRect(QRectF(left + i * segment, 820, segment - 24, 40), fingerColors[i]);
    return image;
}

bool save(const QImage& image, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (image.save(path, "PNG"))
        return true;
    QTextStream(stderr) << "cannot write " << path << "\n";
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: " << argv[0] << " <images folder>\n";
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("icons")) || !folder.mkpath(QStringLiteral("logos"))) {
        QTextStream(stderr) << "cannot create the icons/ and logos/ folders\n";
        return 1;
    }
    bool ok = true;
    ok &= save(ball(QColor(220, 30, 30)), folder, QStringLiteral("icons/ball_red.png"));
    ok &= save(ball(QColor(30, 190, 50)), folder, QStringLiteral("icons/ball_green.png"));
    ok &= save(handTop(), folder, QStringLiteral("icons/hand_top.png"));
    ok &= save(handThumb(), folder, QStringLiteral("icons/hand_thumb.png"));
    ok &= save(quitIcon(), folder, QStringLiteral("icons/quit.png"));
    ok &= save(linkIcon(true), folder, QStringLiteral("icons/online.png"));
    ok &= save(linkIcon(false), folder, QStringLiteral("icons/offline.png"));
    ok &= save(logo(), folder, QStringLiteral("logos/logo_velmar.png"));
    return ok ? 0 : 1;
}

// Renders one SVG picture of the skin into a PNG at build time.
//   svgrender <in.svg> <out.png> <width> <height> [--cutout] [key=value ...]
// Every "{{key}}" in the SVG text is replaced by its value first, so one drawing serves the
// normal, hover and pressed pictures of a button. With --cutout, pixels that are less than
// half covered become fuchsia (the colour the window cuts out of its shape) and all others
// opaque, so the cut edge is hard and no pink fringe is left around the window.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace
{

int fail(const QString &message)
{
    std::fprintf(stderr, "svgrender: %s\n", qPrintable(message));
    return 1;
}

void cutOut(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 ? qRgb(255, 0, 255) : (line[x] | 0xff000000u);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts need a GUI application, not a display
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 4)
        return fail(QStringLiteral(
            "usage: svgrender in.svg out.png width height [--cutout] [key=value ...]"));
    const QString input = args.takeFirst();
    const QString output = args.takeFirst();
    const int width = args.takeFirst().toInt();
    const int height = args.takeFirst().toInt();
    const QSize size(width, height);
    const bool cutout = args.removeAll(QStringLiteral("--cutout")) > 0;

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(input));
    QString svg = QString::fromUtf8(file.readAll());
    for (const QString &pair : args) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return fail(QStringLiteral("bad substitution %1").arg(pair));
        svg.replace(QStringLiteral("{{%1}}").arg(pair.left(eq)), pair.mid(eq + 1));
    }
    if (svg.contains(QStringLiteral("{{")))
        return fail(QStringLiteral("%1 has an unfilled {{key}}").arg(input));

    QSvgRenderer renderer(svg.toUtf8());
    if (!renderer.isValid() || size.isEmpty())
        return fail(QStringLiteral("cannot render %1").arg(input));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (cutout)
        cutOut(image);
    return image.save(output, "PNG") ? 0 : fail(QStringLiteral("cannot write %1").arg(output));
}

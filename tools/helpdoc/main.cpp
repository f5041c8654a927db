// velmaren-helpdoc: turns one Markdown user guide into the PDF document the Help menu opens.
// Build-time tool: Qt's own Markdown reader and PDF writer, no other typesetting.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace {

// The document's title is its first level-one heading.
QString titleOf(const QString& markdown) {
    for (const QString& line : markdown.split('\n'))
        if (line.startsWith("# ")) return line.mid(2).trimmed();
    return {};
}

const char* kStyle =
    "h1 { font-size: 20pt; color: #1d3f6e; }"
    "h2 { font-size: 14pt; color: #1d3f6e; margin-top: 14px; }"
    "h3 { font-size: 11pt; margin-top: 10px; }"
    "th { background-color: #dde6f0; }"
    "code { font-family: 'DejaVu Sans Mono'; }";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: velmaren-helpdoc GUIDE.md OUTPUT.pdf\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "velmaren-helpdoc: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(input.readAll());
    const QString title = titleOf(markdown);

    QTextDocument document;
    document.setDefaultFont(QFont("DejaVu Sans", 10));
    document.setDefaultStyleSheet(kStyle);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    document.setMetaInformation(QTextDocument::DocumentTitle, title);

    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    QPdfWriter pdf(outputPath);
    pdf.setTitle(title);
    pdf.setCreator("Velmaren");
    pdf.setResolution(300);
    // QTextDocument::print adds its own 2 cm margin and the page numbers.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    document.print(&pdf);
    if (!QFile::exists(outputPath)) {
        std::fprintf(stderr, "velmaren-helpdoc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

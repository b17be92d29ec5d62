// The work-order printouts (reports/rptProjectSPKMandorPrint*.rpt.xml) laid out
// with the rows of the print query: the leaders they name and amounts that fit
// their fields.

#include "WorkOrderTestFixture.h"
#include "db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "workorders/SpkQueries.h"

namespace wotest {
namespace {

// The normal and the draft printout; each test runs against both.
const char* const kTemplates[] = {"rptProjectSPKMandorPrint", "rptProjectSPKMandorPrintDraft"};

class WorkOrderPrintTest : public WorkOrderTest {
protected:
    // Adds an active (status 7) manager with title 3 and a director with title 2 to the fixture
    // project, so the print query has leaders to name.
    void SetUp() override {
        WorkOrderTest::SetUp();
        for (const auto& [name, title] :
             {std::pair{"Ani Manajer", 3}, std::pair{"Dedi Direktur", 2}}) {
            const int contact =
                id("INSERT INTO mstContact (ContactName) VALUES (:n) RETURNING ContactID",
                   {{"n", QString::fromLatin1(name)}});
            const int employee = id("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) "
                                    "VALUES (1, :c, :j) RETURNING EmployeeID",
                                    {{"c", contact}, {"j", title}});
            db.exec("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID) "
                    "VALUES (:p, :e, :j, 7)",
                    {{"p", project}, {"e", employee}, {"j", title}});
        }
    }

    // Every text primitive of every page.
    std::vector<QString> print(const char* templateName, const QString& code) {
        // Runs the print query for one work order and prepares the template on its rows, bound as
        // the dataset frxSPKPrint.
        db::Dataset rows(&db.sa(), QString::fromLatin1(SpkQueries::kSPKPrint));
        rows.setParam("SPKCode", code);
        rows.open();
        report::Report rpt(report::ReportTemplate::load(
            QStringLiteral(SKM_SOURCE_DIR "/reports/%1%2")
                .arg(QString::fromLatin1(templateName),
                     QString::fromLatin1(report::ReportTemplate::Extension))));
        rpt.addDataset(QStringLiteral("frxSPKPrint"), &rows);
        rpt.setVariable(QStringLiteral("Petugas"), QStringLiteral("Penguji"));
        // The Indonesian locale uses '.' as the thousands separator and ',' as the decimal mark,
        // the format the amounts are matched against below.
        rpt.setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        const report::PreparedReport prepared = rpt.prepare();
        // SKM_SPK_PDF_DIR=folder keeps the pages for a look.
        if (const QByteArray out = qgetenv("SKM_SPK_PDF_DIR"); !out.isEmpty())
            prepared.exportPdf(QStringLiteral("%1/%2-%3.pdf")
                                   .arg(QString::fromLocal8Bit(out),
                                        QString::fromLatin1(templateName),
                                        QString(code).replace(u'/', u'-')));
        // Collects only text primitives; other kinds on the page are skipped.
        std::vector<QString> texts;
        for (int p = 0; p < prepared.pageCount(); ++p)
            for (const report::PagePrimitive& item : prepared.page(p).items)
                if (item.kind == report::PagePrimitive::Kind::Text)
                    texts.push_back(item.text);
        return texts;
    }
    // Substring match, so a name inside a longer text still counts.
    static bool has(const std::vector<QString>& texts, const QString& what) {
        for (const QString& t : texts)
            if (t.contains(what))
                return true;
        return false;
    }
};

// Each template must show both leader names from SetUp and both role captions.
TEST_F(WorkOrderPrintTest, BothTemplatesNameTheProjectManagerAndDirector) {
    workOrder("SPK-1", {{itemVolume, "2"}});
    for (const char* name : kTemplates) {
        SCOPED_TRACE(name);
        const std::vector<QString> texts = print(name, QStringLiteral("SPK-1"));
        EXPECT_TRUE(has(texts, QStringLiteral("Ani Manajer")));
        EXPECT_TRUE(has(texts, QStringLiteral("Project Manager")));
        EXPECT_TRUE(has(texts, QStringLiteral("Dedi Direktur")));
        EXPECT_TRUE(has(texts, QStringLiteral("Project Director")));
    }
}

TEST_F(WorkOrderPrintTest, TheLargestAmountsStayOnOneLine) {
    // The largest amount a work order holds (numeric(18,2)): as line price,
    // line total, total, PPn and grand total; and a volume of 99 million.
    workOrder("SPK-MAX", {{itemVolume, "1"}, {itemNoFlag, "1"}});
    db.exec("UPDATE mstProjectSPKDetail SET SPKDQuantity = 1, SPKDPriceAmount = "
            "9999999999999999.99 WHERE SPKCode = 'SPK-MAX' AND SPKDIndex = 1");
    db.exec("UPDATE mstProjectSPKDetail SET SPKDQuantity = 99999999.999, SPKDPriceAmount = 0.01 "
            "WHERE SPKCode = 'SPK-MAX' AND SPKDIndex = 2");
    // Header amounts are set directly to the maximum rather than derived from the lines.
    db.exec("UPDATE mstProjectSPK SET SPKPPn = true, SPKTotalAmount = 9999999999999999.99, "
            "SPKPPnAmount = 9999999999999999.99, SPKGrandTotalAmount = 9999999999999999.99 "
            "WHERE SPKCode = 'SPK-MAX'");
    // The maximum as the Indonesian locale prints it: 16 integer digits grouped by dots, then ,99.
    const QString largest = QStringLiteral("9.999.999.999.999.999,99");
    for (const char* name : kTemplates) {
        SCOPED_TRACE(name);
        int amounts = 0;
        for (const QString& t : print(name, QStringLiteral("SPK-MAX"))) {
            // A text holding either number counts as one amount and must not contain a line break,
            // which would mean the field wrapped.
            if (t.contains(largest) || t.contains(QStringLiteral("99.999.999,999"))) {
                ++amounts;
                EXPECT_FALSE(t.contains(u'\n')) << t.toStdString();
            }
        }
        // Price and total of line 1, volume of line 2, total, PPn, grand total.
        EXPECT_EQ(amounts, 6);
    }
}

} // namespace
} // namespace wotest

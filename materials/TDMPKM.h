#pragma once

#include "db/Dataset.h"

#include <QDate>
#include <QObject>

namespace db {
class BackgroundQuery;
class Connection;
} // namespace db

namespace materials {

// The material-request data module: the monitoring rows of the register (request
// lines with ordered, delivered and outstanding quantities) and the material list.
class TDMPKM : public QObject {
    Q_OBJECT
public:
    explicit TDMPKM(db::Connection* connection, QObject* parent = nullptr);
    ~TDMPKM() override;
    static TDMPKM* instance() { return s_instance; }

    // One row per request line (DepartmentSymbol, ProjectID, PeriodStart, PeriodEnd).
    db::Dataset adodsProjectPKMView;
    // Elements of type '01' with their unit.
    db::Dataset adodsMaterial;

    // In the background through `loader` when one is given.
    void openProjectPKMView(const QString& departmentSymbol, int projectID, const QDate& start,
                            const QDate& end, db::BackgroundQuery* loader = nullptr);
    void openMaterial();

private:
    static TDMPKM* s_instance;
};

} // namespace materials

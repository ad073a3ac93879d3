#pragma once
// The location tags the error report names, one per guarded operation.
#include <QString>

namespace qv::tags {
inline const QString FormLoad = QStringLiteral("in Pellandor2021/08/31.Form1.Form_Load ");
inline const QString AddFiles = QStringLiteral("in Pellandor2021/08/31.Form1.PushButton1_Click ");
inline const QString StartConverting = QStringLiteral("in Pellandor2021/08/31.Form1.PushButton2_Click ");
inline const QString AddFolder = QStringLiteral("in Pellandor2021/08/31.Form1.PushButton4_Click ");
inline const QString ClearList = QStringLiteral("in Pellandor2021/08/31.Form1.PushButton6_Click ");
inline const QString LoadSamples = QStringLiteral("in Pellandor2021/08/31.Form1.PushButton7_Click ");
inline const QString BrowseOutput = QStringLiteral("in Pellandor2021/08/31.Form1.PushButton9_Click ");
// Drops have no report of their own in the original; they use the same scheme.
inline const QString DropFiles = QStringLiteral("in Pellandor2021/08/31.Form1.ListView1_OLEDragDrop ");
inline const QString FolderScan = QStringLiteral("in Marrowick2021/08/31.AddFolder.GetSubDirectories2016 ");
}  // namespace qv::tags

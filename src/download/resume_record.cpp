// The resume record: <TaskInfo> with the counts and one <Task> per segment, beside the local file.
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "download/download_task_manager.h"
#include "platform/random_access_file.h"
#include "system/logging.h"

namespace {

std::int64_t Int64Of(const tinyxml2::XMLElement* e) {
  std::int64_t v = 0;
  return e->QueryInt64Text(&v) == tinyxml2::XML_SUCCESS ? v : 0;
}

int IntOf(const tinyxml2::XMLElement* e) {
  int v = 0;
  return e->QueryIntText(&v) == tinyxml2::XML_SUCCESS ? v : 0;
}

void AddChild(tinyxml2::XMLElement* parent, const char* name, std::int64_t value) {
  parent->InsertNewChildElement(name)->SetText(value);
}

void AddChild(tinyxml2::XMLElement* parent, const char* name, const std::string& value) {
  parent->InsertNewChildElement(name)->SetText(value.c_str());
}

// A crash while saving must never leave half a record in place: write beside it, then rename over.
bool ReplaceFile(const std::string& path, const char* text, std::size_t size) {
  const std::string temp = path + ".tmp";
  platform::RandomAccessFile file;
  bool ok = file.create(temp) && file.writeAt(0, text, size) == static_cast<std::int64_t>(size) && file.sync();
  ok = file.close() && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

int CDownloadTaskManager::saveTaskInfo() {
  // Without tasks there is nothing to resume; an older record stays as it was.
  if (m_allTasks.empty()) return 1;
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* root = doc.NewElement("TaskInfo");
  doc.InsertEndChild(root);
  AddChild(root, "TasksCount", static_cast<std::int64_t>(TasksCount));
  AddChild(root, "ContentLength", ContentLength);
  AddChild(root, "DownloadTime", DownloadTime);
  for (std::size_t i = 0; i < m_allTasks.size(); ++i) {
    const CDownloadTask* t = task(i);
    tinyxml2::XMLElement* e = root->InsertNewChildElement("Task");
    // Status before position: a worker stores the final position before it marks the task done,
    // so a "done" read here always comes with the position of a complete segment.
    const int status = t->TaskStatus.load();
    if (m_betweenProgressReads) m_betweenProgressReads(*task(i));
    const std::int64_t pos = t->DownloadedPos.load();
    AddChild(e, "StartPos", t->StartPos);
    AddChild(e, "EndPos", t->EndPos);
    AddChild(e, "DownloadedPos", pos);
    AddChild(e, "RemotePath", t->RemotePath);
    AddChild(e, "LocalPath", t->LocalPath);
    AddChild(e, "TaskStatus", static_cast<std::int64_t>(status));
    AddChild(e, "TaskId", static_cast<std::int64_t>(t->TaskId.load()));
    AddChild(e, "RequestTimes", static_cast<std::int64_t>(t->RequestTimes.load()));
  }
  tinyxml2::XMLPrinter printer(nullptr, false);
  doc.Print(&printer);
  if (!ReplaceFile(m_strRecordPath, printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1)))
    LOG(INFO) << " Save taskinfo fail: " << m_strRecordPath;
  return 1;
}

int CDownloadTaskManager::readTaskInfo() {
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(m_strRecordPath.c_str()) != tinyxml2::XML_SUCCESS) return 1;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root) return 1;
  std::vector<std::unique_ptr<CDownloadTask>> restored;
  for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string_view name = e->Name();
    if (name == "TasksCount") {
      TasksCount = IntOf(e);
    } else if (name == "ContentLength") {
      ContentLength = Int64Of(e);
    } else if (name == "DownloadTime") {
      DownloadTime = Int64Of(e);
    } else if (name == "Task") {
      auto t = std::make_unique<CDownloadTask>();
      for (const tinyxml2::XMLElement* f = e->FirstChildElement(); f; f = f->NextSiblingElement()) {
        const std::string_view field = f->Name();
        const char* text = f->GetText();
        if (field == "StartPos") t->StartPos = Int64Of(f);
        else if (field == "EndPos") t->EndPos = Int64Of(f);
        else if (field == "DownloadedPos") t->DownloadedPos = Int64Of(f);
        else if (field == "RemotePath") t->RemotePath = text ? text : "";
        else if (field == "LocalPath") t->LocalPath = text ? text : "";
        else if (field == "TaskStatus") t->TaskStatus = IntOf(f);
        else if (field == "TaskId") t->TaskId = IntOf(f);
        else if (field == "RequestTimes") t->RequestTimes = 0;  // a new run counts its own failures
      }
      restored.push_back(std::move(t));
    }
  }
  for (auto& t : restored) {
    if (t->ContentLength == 0 && ContentLength != 0) t->ContentLength = ContentLength;
    addTask(std::move(t));
  }
  return 1;
}

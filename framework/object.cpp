/*
 * Implements run-time class records, creation of objects by class name, and the framework's
 * exceptions. Each record points to its base's record, so a kind test is a walk up that chain.
 * Records of dynamically creatable classes also enter a registry while static objects are
 * initialised, and name lookups search it. Exceptions turn their cause into text through the
 * virtual GetErrorMessage, which ReportError shows.
 */
#include "framework/object.h"

#include <cstring>
#include <vector>

#include "framework/seams.h"

namespace {

std::vector<const CRuntimeClass*>& Registry()
{
    // Registrations run from static initialisers in several source files, whose relative order is
    // not fixed. A local static is built on first use, so the list exists whichever comes first.
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}

}  // namespace

// The null base ends the walk in IsDerivedFrom.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Records are compared by address, starting with the class itself: CFileException matches
    // itself, CException and CObject. A null base gives false.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className) return nullptr;
    // The match is case-sensitive and the first registered record wins.
    for (const CRuntimeClass* c : Registry())
        if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className)
{
    const CRuntimeClass* c = FromName(className);
    // The factory uses new, so the caller owns the object.
    return c ? c->CreateObject() : nullptr;
}

FwRuntimeClassRegistration::FwRuntimeClassRegistration(const CRuntimeClass* cls) { Registry().push_back(cls); }

// These classes get no factory and no registration, so FromName does not find them.
FW_IMPLEMENT_DYNAMIC(CException, CObject)
FW_IMPLEMENT_DYNAMIC(CMemoryException, CException)
FW_IMPLEMENT_DYNAMIC(CResourceException, CException)
FW_IMPLEMENT_DYNAMIC(CUserException, CException)
FW_IMPLEMENT_DYNAMIC(CFileException, CException)

bool CException::GetErrorMessage(CString& message) const
{
    // The default for exceptions without text, such as CUserException: ReportError then shows its
    // fallback, or nothing if that is null.
    message.Empty();
    return false;
}

int CException::ReportError(UINT type, const char* fallback) const
{
    CString message;
    if (!GetErrorMessage(message)) {
        if (!fallback) return 0;
        message = fallback;
    }
    return FwMessageBox(nullptr, message, nullptr, type);
}

bool CMemoryException::GetErrorMessage(CString& message) const
{
    message = "内存不足。";
    return true;
}

bool CResourceException::GetErrorMessage(CString& message) const
{
    message = "找不到所需的资源。";
    return true;
}

int CFileException::OsErrorToCause(LONG osError)
{
    // Several system codes share one cause, e.g. ERROR_WRITE_PROTECT becomes accessDenied; codes
    // not listed become generic.
    switch (osError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return hardIO;
    default: return generic;
    }
}

bool CFileException::GetErrorMessage(CString& message) const
{
    // Indexed by Cause, so the order and number of texts must follow the enum: diskFull is 13 and
    // picks the disk-full text.
    static const char* const texts[] = {"没有错误。",
                                        "访问文件 %s 时出错。",
                                        "找不到文件 %s。",
                                        "路径 %s 无效。",
                                        "打开的文件太多，无法打开 %s。",
                                        "拒绝访问文件 %s。",
                                        "文件 %s 的句柄无效。",
                                        "不能删除当前目录。",
                                        "目录已满，不能创建 %s。",
                                        "在文件 %s 中定位失败。",
                                        "访问文件 %s 时发生硬件错误。",
                                        "访问文件 %s 时发生共享冲突。",
                                        "访问文件 %s 时发生锁定冲突。",
                                        "磁盘已满，不能写入 %s。",
                                        "读取 %s 时已到文件尾。"};
    // Keeps the index inside the table: a cause of 20 becomes generic, which is 1.
    int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : generic;
    // Texts without %s, such as the one for removeCurrentDir, leave the name argument unused.
    message.Format(texts[cause], m_strFileName.IsEmpty() ? "" : m_strFileName.GetString());
    return true;
}

// Thrown by value, so handlers free nothing, but they must catch by reference: a CException copy
// would lose the derived GetErrorMessage.
void FwThrowMemoryException() { throw CMemoryException(); }

void FwThrowResourceException() { throw CResourceException(); }

void FwThrowUserException() { throw CUserException(); }

void FwThrowFileException(int cause, LONG osError, const char* fileName)
{
    throw CFileException(cause, osError, fileName);
}

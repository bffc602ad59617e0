// CObject and its run-time class record (name, base, size, factory), and the exceptions of the framework.
#pragma once

#include <windows.h>

#include "framework/text.h"

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();  // null for classes that cannot be made by name
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // A class made dynamically creatable with FW_IMPLEMENT_DYNCREATE, found by its name; null when unknown.
    static const CRuntimeClass* FromName(const char* className);
    static CObject* CreateObject(const char* className);
};

// Links a class record into the list searched by CRuntimeClass::FromName.
struct FwRuntimeClassRegistration {
    explicit FwRuntimeClassRegistration(const CRuntimeClass* cls);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define FW_RUNTIME_CLASS(cls) (&cls::class##cls)

#define FW_DECLARE_DYNAMIC(cls)                                                                                        \
public:                                                                                                                \
    static const CRuntimeClass class##cls;                                                                             \
    const CRuntimeClass* GetRuntimeClass() const override;

#define FW_DECLARE_DYNCREATE(cls)                                                                                      \
    FW_DECLARE_DYNAMIC(cls)                                                                                            \
    static CObject* CreateObject();

#define FW_IMPLEMENT_RUNTIMECLASS_(cls, base, factory)                                                                 \
    const CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), factory, FW_RUNTIME_CLASS(base)};      \
    const CRuntimeClass* cls::GetRuntimeClass() const { return FW_RUNTIME_CLASS(cls); }

#define FW_IMPLEMENT_DYNAMIC(cls, base) FW_IMPLEMENT_RUNTIMECLASS_(cls, base, nullptr)

#define FW_IMPLEMENT_DYNCREATE(cls, base)                                                                              \
    CObject* cls::CreateObject() { return new cls; }                                                                   \
    FW_IMPLEMENT_RUNTIMECLASS_(cls, base, cls::CreateObject)                                                           \
    static const FwRuntimeClassRegistration fwRegister##cls(FW_RUNTIME_CLASS(cls));

// The exceptions thrown by the framework and the code around files. They are thrown by value and caught by
// const reference; none may leave a window or dialog procedure (the framework catches them there).
class CException : public CObject {
    FW_DECLARE_DYNAMIC(CException)
public:
    // The message shown to the user; false when the exception has none.
    virtual bool GetErrorMessage(CString& message) const;
    // Shows the message through FwMessageBox; returns the box's answer, 0 when nothing was shown.
    int ReportError(UINT type = MB_OK, const char* fallback = nullptr) const;
};

class CMemoryException : public CException {
    FW_DECLARE_DYNAMIC(CMemoryException)
public:
    bool GetErrorMessage(CString& message) const override;
};

class CResourceException : public CException {
    FW_DECLARE_DYNAMIC(CResourceException)
public:
    bool GetErrorMessage(CString& message) const override;
};

// Thrown after the user has already been told (a failed data check): carries no message of its own.
class CUserException : public CException {
    FW_DECLARE_DYNAMIC(CUserException)
};

class CFileException : public CException {
    FW_DECLARE_DYNAMIC(CFileException)
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {}
    static int OsErrorToCause(LONG osError);
    bool GetErrorMessage(CString& message) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void FwThrowMemoryException();
[[noreturn]] void FwThrowResourceException();
[[noreturn]] void FwThrowUserException();
[[noreturn]] void FwThrowFileException(int cause, LONG osError = -1, const char* fileName = nullptr);

/*
 * Runs a virtual thread body on a new Windows thread and lets its owner start it and wait for its
 * end. The starter blocks on an event until the new thread has stored its InitInstance result, so
 * that result can be read without a lock. Waits for the end keep serving messages sent from other
 * threads, which prevents a deadlock with a thread blocked in such a send.
 */
#include "net/worker_thread.h"

CWorkerThread::~CWorkerThread()
{
    if (m_thread) {
        // Owners wait before they delete; this is the last guard against freeing a running object.
        WaitForThreadEnd(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
}

bool CWorkerThread::CreateThread()
{
    if (m_thread)
        return false;
    m_started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!m_started)
        return false;
    m_thread = ::CreateThread(nullptr, 0, Entry, this, 0, nullptr);
    if (m_thread)
        WaitForSingleObject(m_started, INFINITE);
    CloseHandle(m_started);
    m_started = nullptr;
    // A failed start leaves m_thread null, so CreateThread may be called again.
    if (m_thread && !m_initOk) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    return m_thread != nullptr;
}

bool CWorkerThread::WaitForEnd(DWORD ms)
{
    return !m_thread || WaitForThreadEnd(m_thread, ms);
}

DWORD WINAPI CWorkerThread::Entry(void* parameter)
{
    CWorkerThread* self = static_cast<CWorkerThread*>(parameter);
    self->m_initOk = self->InitInstance();
    const bool ok = self->m_initOk;
    SetEvent(self->m_started);
    int code = -1;
    if (ok)
        code = self->Run();
    // ExitInstance runs even when InitInstance failed, but its value becomes the exit code only
    // then.
    const int exitCode = self->ExitInstance();
    return static_cast<DWORD>(ok ? code : exitCode);
}

bool WaitForThreadEnd(HANDLE thread, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (ms != INFINITE) {
            // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives
            // 32 ms.
            const DWORD spent = GetTickCount() - start;
            left = spent < ms ? ms - spent : 0;
        }
        const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0)
            return true;
        if (woke != WAIT_OBJECT_0 + 1)
            return false;
        // Handles the messages other threads are sending to this one, and nothing else.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// A thread object in the shape of the class library's thread class: InitInstance runs first on the
// new thread, then Run, then ExitInstance. The object is not deleted when the thread ends; its owner
// stops the thread by the thread's own means (an event, a closed socket), waits for it and deletes it.
#pragma once

#include <windows.h>

class CWorkerThread {
public:
    CWorkerThread() = default;
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts the thread and waits until its InitInstance has run: false when the thread cannot be
    // started or InitInstance failed (the thread has then ended).
    bool CreateThread();
    HANDLE Handle() const { return m_thread; }

    // Waits for the thread to end. While it waits, messages sent to this thread's windows by other
    // threads are handled, so a thread that is sending to this one can finish its call and stop.
    // True when it ended within the time.
    bool WaitForEnd(DWORD ms);

protected:
    virtual bool InitInstance() { return true; }
    virtual int Run() = 0;
    virtual int ExitInstance() { return 0; }

private:
    static DWORD WINAPI Entry(void* parameter);

    HANDLE m_thread = nullptr;
    HANDLE m_started = nullptr;
    bool m_initOk = false;
};

// The same wait for any thread handle.
bool WaitForThreadEnd(HANDLE thread, DWORD ms);

#ifndef TESTCONTROLLERWINDOW_H
#define TESTCONTROLLERWINDOW_H

#include "clxWindow.h"
#include "hxNVTestServer.h"
#include "testWindow.h"

#include <QTest>
#include <QUdpSocket>

#include <memory>

// The main window on screen with its tactile commands going to a controller
// stand-in on 127.0.0.1, and the tracking test server beside it: where tests
// of the commands that a session gives start from. Test classes derive from
// it beside QObject, open it in init() and close it in cleanup().
class testControllerWindow
{
protected:
    // False when the stand-in or the window could not be set up. Commands to
    // a controller out of reach go to port 0, where no datagram can be sent:
    // each of them fails.
    bool openWindow(bool controllerInReach = true)
    {
        if (!useFreshTestSettings())
            return false;
        controller.reset(new QUdpSocket);
        if (!controller->bind(QHostAddress(QHostAddress::LocalHost), 0))
            return false;
        server.reset(new hxNVTestServer);
        window.reset(new clxWindow(nullptr, controllerInReach ? controller->localPort() : 0));
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    void closeWindow()
    {
        server.reset();
        window.reset();
        controller.reset();
    }

    std::unique_ptr<QUdpSocket> controller;
    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<clxWindow> window;
};

#endif // TESTCONTROLLERWINDOW_H

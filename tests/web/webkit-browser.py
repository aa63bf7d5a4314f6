#!/usr/bin/python3
# The small WebKitGTK browser the WebKit test drives through WebKitWebDriver: one window the
# size of a landscape phone, the page's storage kept in a data folder of its own (so IndexedDB
# outlives a killed browser, as on a phone), the back/forward cache on as WebKit ships it.
#
#   webkit-browser.py --data DIR [--size WxH] [--user-agent TEXT] [--automation]
#
# Writes its process id to DIR/pid (the test kills it outright to check what was stored).
import argparse
import os

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument('--data', required=True)
parser.add_argument('--size', default='844x390')
parser.add_argument('--user-agent', default='')
parser.add_argument('--automation', action='store_true')
options, _ = parser.parse_known_args()
width, height = (int(v) for v in options.size.split('x'))

os.makedirs(options.data, exist_ok=True)
with open(os.path.join(options.data, 'pid'), 'w') as f:
    f.write(str(os.getpid()))

manager = WebKit2.WebsiteDataManager(base_data_directory=os.path.join(options.data, 'data'),
                                     base_cache_directory=os.path.join(options.data, 'cache'))
context = WebKit2.WebContext(website_data_manager=manager)
context.set_automation_allowed(True)
windows = []


def new_view(automated):
    view = WebKit2.WebView(web_context=context, is_controlled_by_automation=automated)
    settings = view.get_settings()
    settings.set_enable_page_cache(True)
    settings.set_enable_webgl(True)
    settings.set_hardware_acceleration_policy(WebKit2.HardwareAccelerationPolicy.NEVER)
    if options.user_agent:
        settings.set_user_agent(options.user_agent)
    window = Gtk.Window()
    window.set_default_size(width, height)
    window.add(view)
    window.connect('destroy', lambda _: windows.remove(window) or (windows or Gtk.main_quit()))
    window.show_all()
    windows.append(window)
    return view


def automation_started(_, session):
    info = WebKit2.ApplicationInfo()
    info.set_name('fortlink-test-browser')
    info.set_version(1, 0, 0)
    session.set_application_info(info)
    session.connect('create-web-view', lambda _: new_view(True))


context.connect('automation-started', automation_started)
if not options.automation:
    new_view(False).load_uri('about:blank')
GLib.set_prgname('fortlink-test-browser')
Gtk.main()

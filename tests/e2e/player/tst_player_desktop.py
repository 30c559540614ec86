"""Keys and clicks through the real desktop: the F9 hot key, F5 inside the pages, right-clicks
the pages never see, the game title's double-click, and a failing handler that shows nothing.
The pages report every mouse and key event they receive to the demo platform."""

import functools
import os
import unittest

from playerharness import CLEANER_TITLE, LOGIN_TITLE, Session, wait_for

LAUNCHER = os.environ["PLAYER_LAUNCHER"]
JOVRELEASE = os.environ["PLAYER_JOVRELEASE"]
GAME_TITLE = "yulTovuna["
MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}

# Places inside the windows (client coordinates) where a player clicks.
LOGIN_PAGE_BLANK = (500, 120)     # the page's header, no link there
LOGIN_FIRST_ZONE = (300, 172)     # "1区 青龙"
LOGIN_MINIMISE = (689, 77)
GAME_PAGE_BLANK = (400, 300)      # the page's stage
GAME_TITLE_ZONE = (200, 10)
GAME_BUTTON_WIDTH = 17            # the title bar's buttons: menu, tray, min, max, close
CLEANER_YES_BOX = (80, 121)
CLEANER_BUTTON = (224, 127)


def with_login_page(test):
    """Runs `test` on a fresh installation whose login window shows the zone list."""
    @functools.wraps(test)
    def run(self):
        with Session(LAUNCHER, JOVRELEASE, scenario="uptodate") as self.s:
            self.desktop = self.s.desktop
            self.pid = self.s.launcher.start().pid
            self.login = self.desktop.window(LOGIN_TITLE, pid=self.pid)
            self.s.launcher.wait_log("timer check login DownloadOk")
            self.wait_events("platform", "load",
                             lambda: self.s.platform.count("platform", "/loaded"))
            test(self)
    return run


class PlayerDesktop(unittest.TestCase):

    # -- helpers --------------------------------------------------------------------------

    def wait_events(self, role, what, predicate):
        wait_for("%s page: %s" % (role, what), predicate)

    def shown(self):
        """(login window visible, game window visible)"""
        return (bool(self.desktop.windows(LOGIN_TITLE, pid=self.pid)),
                bool(self.desktop.windows(GAME_TITLE, pid=self.pid)))

    def expect_shown(self, login, game):
        wait_for("login %s, game %s" % (login, game), lambda: self.shown() == (login, game))

    def focus_page(self, role, window, point):
        """Clicks a blank spot of a page, so that it has the keyboard, once the page says so."""
        before = len(self.s.platform.events(role))
        self.desktop.click(window, *point)
        self.wait_events(role, "the click", lambda: any(
            e.startswith("type=mousedown&button=0")
            for e in self.s.platform.events(role)[before:]))

    def enter_game(self):
        self.desktop.click(self.login, *LOGIN_FIRST_ZONE)
        game = self.desktop.window(GAME_TITLE, pid=self.pid)
        self.expect_shown(False, True)
        self.wait_events("game", "load", lambda: self.s.platform.count("game", "/loaded"))
        wait_for("the game window active", lambda: self.desktop.active_window() == game)
        return game

    # -- tests ----------------------------------------------------------------------------

    @with_login_page
    def test_f9_hides_and_shows_the_current_window(self):
        # Before the hand-off the login window is the current one, also once minimised.
        for minimised in (False, True):
            with self.subTest(minimised=minimised):
                if minimised:
                    self.desktop.click(self.login, *LOGIN_MINIMISE)
                    self.expect_shown(False, False)
                self.desktop.key("F9")
                self.expect_shown(False, False)
                self.desktop.key("F9")
                self.expect_shown(True, False)
                self.assertNotIn("_NET_WM_STATE_HIDDEN", self.desktop.states(self.login))

        # F9 with Ctrl is not the hot key: it reaches the page that has the keyboard.
        self.focus_page("platform", self.login, LOGIN_PAGE_BLANK)
        self.desktop.key("ctrl+F9")
        self.wait_events("platform", "Ctrl+F9", lambda: "type=keydown&button=&key=F9&ctrl=1"
                         in self.s.platform.events("platform"))
        self.assertEqual(self.shown(), (True, False))

        # After the hand-off the game window is the current one.
        game = self.enter_game()
        self.desktop.key("F9")
        self.expect_shown(False, False)
        self.desktop.key("F9")
        self.expect_shown(False, True)
        self.assertNotIn("_NET_WM_STATE_HIDDEN", self.desktop.states(game))

        # The hot key itself never reached a page.
        for role in ("platform", "game"):
            self.assertNotIn("type=keydown&button=&key=F9&ctrl=0", self.s.platform.events(role))

    @with_login_page
    def test_f5_inside_a_page_reloads_that_page(self):
        game = None
        # (page's port, the window's title, what the reload fetches again, its log line)
        cases = [("platform", "/zonelist_s.html", "F5 reload login_url!!!"),
                 ("game", "/oxbow_gameboot.php", "F5 reload game_url!!!")]
        for role, page, line in cases:
            with self.subTest(page=role):
                if role == "game":
                    game = self.enter_game()
                window, blank = ((self.login, LOGIN_PAGE_BLANK) if game is None
                                 else (game, GAME_PAGE_BLANK))
                self.focus_page(role, window, blank)
                fetched = self.s.platform.count(role, page)
                loads = self.s.platform.count(role, "/loaded")
                self.desktop.key("F5")
                self.s.launcher.wait_log(line)
                self.wait_events(role, "reload", lambda: self.s.platform.count(role, page) > fetched
                                 and self.s.platform.count(role, "/loaded") > loads)
                self.assertEqual(self.s.launcher.log_lines().count(line), 1)

    @with_login_page
    def test_right_click_inside_a_page_never_reaches_it(self):
        game = None
        for role in ("platform", "game"):
            with self.subTest(page=role):
                if role == "game":
                    game = self.enter_game()
                window, blank = ((self.login, LOGIN_PAGE_BLANK) if game is None
                                 else (game, GAME_PAGE_BLANK))
                windows = set(self.desktop.windows("", pid=self.pid))
                before = len(self.s.platform.events(role))
                self.desktop.click(window, *blank, button=3)
                # A menu opened by the right-click would take this click for itself.
                self.focus_page(role, window, blank)
                events = self.s.platform.events(role)[before:]
                self.assertFalse([e for e in events if "button=2" in e or "contextmenu" in e],
                                 events)
                self.assertEqual(set(self.desktop.windows("", pid=self.pid)), windows)

    @with_login_page
    def test_title_drag_moves_and_double_click_maximises_and_restores(self):
        game = self.enter_game()
        # Dragged by its title, the window follows.
        placed = self.desktop.geometry(game)
        self.desktop.drag(game, *GAME_TITLE_ZONE)
        normal = self.desktop.geometry(game)
        self.assertGreater(normal[:2], placed[:2])
        saved = self.s.launcher.param("param")

        self.desktop.click(game, *GAME_TITLE_ZONE, repeat=2)
        wait_for("the game window maximised", lambda: MAXIMISED <= self.desktop.states(game))
        wait_for("a maximised size", lambda: self.desktop.geometry(game)[2] > normal[2])
        self.assertEqual(self.s.launcher.param("param"), saved)

        self.desktop.click(game, *GAME_TITLE_ZONE, repeat=2)
        wait_for("the game window restored", lambda: not MAXIMISED & self.desktop.states(game))
        wait_for("the normal place", lambda: self.desktop.geometry(game) == normal)
        # Back to normal, the size may be saved again: the normal one, never the maximised.
        # The four keys are written one by one, so a read may land between two of them.
        normal_saved = dict(zip(("gx", "gy", "gw", "gh"), map(str, normal)))
        wait_for("the normal geometry or none saved",
                 lambda: self.s.launcher.param("param") in (saved, normal_saved))

    def run_cleaner(self, cleaner):
        self.desktop.click(cleaner, *CLEANER_YES_BOX)
        self.desktop.xdotool("type", "YES")
        self.desktop.click(cleaner, *CLEANER_BUTTON)

    def plant_saved_object(self):
        folder = os.path.join(self.s.launcher.home, ".macromedia", "Flash_Player",
                              "#SharedObjects", "demo")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "game.sol")
        with open(path, "wb") as f:
            f.write(b"saved")
        return path

    @with_login_page
    def test_failing_cleaner_run_shows_nothing_and_the_launcher_runs_on(self):
        game = self.enter_game()
        width = self.desktop.geometry(game)[2]
        menu_button = (width - 2 - 5 * GAME_BUTTON_WIDTH + GAME_BUTTON_WIDTH // 2, 10)
        self.desktop.click(game, *menu_button)
        self.desktop.key("Down", "Down", "Down", "Return")  # 刷新, 隐藏/显示, 清理缓存
        cleaner = self.desktop.window(CLEANER_TITLE, pid=self.pid)
        windows = set(self.desktop.windows("", pid=self.pid))

        # These clicks run the clearing: the Flash player's saved object goes.
        saved_object = self.plant_saved_object()
        self.run_cleaner(cleaner)
        wait_for("the clearing run", lambda: not os.path.exists(saved_object))

        # A state folder others could write to is refused: now the clearing script cannot
        # be written, and the button's handler fails.
        saved_object = self.plant_saved_object()
        state_dir = self.s.launcher.state_dir
        os.chmod(state_dir, 0o777)
        try:
            self.run_cleaner(cleaner)
            # The click has been handled once the dialog takes the next key: Escape closes it.
            self.desktop.key("Escape")
            self.desktop.wait_gone(CLEANER_TITLE, pid=self.pid)
        finally:
            os.chmod(state_dir, 0o700)

        self.assertEqual(set(self.desktop.windows("", pid=self.pid)), windows - {cleaner})
        self.assertTrue(os.path.exists(saved_object))
        self.assertIsNone(self.s.launcher.process.poll())
        # Still at the player's service.
        self.focus_page("game", game, GAME_PAGE_BLANK)
        self.desktop.key("F5")
        self.s.launcher.wait_log("F5 reload game_url!!!")

if __name__ == "__main__":
    unittest.main()

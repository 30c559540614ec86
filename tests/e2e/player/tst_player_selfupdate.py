"""The self-update as a player sees it: the real launcher, installed in a folder of its own,
finds a signed newer build of itself on the demo platform, shows its progress and its
message box, and is replaced by that build."""

import glob
import os
import signal
import unittest

from playerharness import BOX_TITLE, LOGIN_TITLE, UPDATE_TITLE, Session, wait_for

LAUNCHER = os.environ["PLAYER_LAUNCHER"]
JOVRELEASE = os.environ["PLAYER_JOVRELEASE"]
UP_TO_DATE = "版本更新结果:2:版本检查通过"
# The old build ends itself with 0 right after starting the update script, whose first command
# kills it by its id if it is still alive: on a busy machine that kill can come first.
ENDED_FOR_THE_UPDATE = (0, -signal.SIGKILL)


def session(scenario):
    return Session(LAUNCHER, JOVRELEASE, scenario=scenario)


class PlayerSelfUpdate(unittest.TestCase):

    def assert_replaced(self, s, original_mode):
        self.assertEqual(s.launcher.installed_bytes(), s.new_build_bytes())
        self.assertEqual(s.launcher.installed_mode(), original_mode)

    def wait_script_done(self, s):
        """The update script deletes itself last."""
        pattern = os.path.join(s.launcher.state_dir, "aa_*_oxbow_self.*")
        wait_for("the update script to finish", lambda: not glob.glob(pattern))

    def test_restart_replaces_and_starts_the_new_build(self):
        # (scenario, the run's result line when the player is asked or told first, else None)
        cases = [("mode1held", "版本更新结果:7:新版本更新完成,需要立即重启"),
                 ("mode0", "版本更新结果:6:新版本更新完成"),
                 ("mode2", None)]
        for scenario, answered in cases:
            with self.subTest(scenario=scenario), session(scenario) as s:
                mode = s.launcher.installed_mode()
                old = s.launcher.start()
                boxes_seen = []

                def restarted():
                    boxes_seen.extend(s.desktop.windows(BOX_TITLE, pid=old.pid))
                    return old.poll() is not None and s.launcher.running_pids()

                if scenario == "mode1held":
                    # The download is held half-way: the progress dialog is on the screen.
                    dialog = s.desktop.window(UPDATE_TITLE, pid=old.pid)
                    login = s.desktop.window(LOGIN_TITLE, pid=old.pid)
                    self.assert_centred_on(s.desktop.geometry(dialog), s.desktop.geometry(login))
                    s.platform.set_scenario("mode1")
                if answered:
                    box = s.desktop.window(BOX_TITLE, pid=old.pid)
                    s.launcher.wait_log(answered)
                    self.assertTrue(s.desktop.windows(UPDATE_TITLE, pid=old.pid))
                    s.desktop.focus(box)
                    s.desktop.key("Return")  # OK: the notice's only button, the question's default

                new_pids = wait_for("the new build to run", restarted)
                self.assertIn(old.returncode, ENDED_FOR_THE_UPDATE)
                if not answered:
                    self.assertEqual(boxes_seen, [], "restart mode 2 asks nothing")
                s.launcher.wait_log(UP_TO_DATE)
                self.assert_replaced(s, mode)
                # The new build is the player's launcher now: its login window comes up.
                s.desktop.window(LOGIN_TITLE, pid=new_pids[0])
                self.assertEqual(s.launcher.log_lines().count(UP_TO_DATE), 1)

    def assert_centred_on(self, inner, outer):
        ix, iy, iw, ih = inner
        ox, oy, ow, oh = outer
        self.assertLessEqual(abs(ix - (ox + (ow - iw) / 2)), 1)
        self.assertLessEqual(abs(iy - (oy + (oh - ih) / 2)), 1)

    def test_declined_update_is_applied_at_exit_without_starting(self):
        with session("mode0") as s:
            mode = s.launcher.installed_mode()
            original = s.launcher.installed_bytes()
            launcher = s.launcher.start()
            question = s.desktop.window(BOX_TITLE, pid=launcher.pid)
            s.launcher.wait_log("版本更新结果:6:新版本更新完成")
            s.desktop.focus(question)
            s.desktop.key("Escape")
            s.desktop.wait_gone(UPDATE_TITLE, pid=launcher.pid)

            # The player carries on with the old build.
            login = s.desktop.window(LOGIN_TITLE, pid=launcher.pid)
            s.launcher.wait_log("timer check login DownloadOk")
            self.assertIsNone(launcher.poll())
            self.assertEqual(s.launcher.installed_bytes(), original)

            # Quitting through the close button and its question applies the build.
            s.desktop.click(login, 717, 77)
            confirm = s.desktop.window(BOX_TITLE, pid=launcher.pid)
            s.desktop.focus(confirm)
            s.desktop.key("shift+Tab", "space")  # Cancel has the focus; OK is before it
            self.assertIn(launcher.wait(timeout=60), ENDED_FOR_THE_UPDATE)
            self.wait_script_done(s)
            self.assert_replaced(s, mode)
            self.assertEqual(s.launcher.running_pids(), [])
            lines = s.launcher.log_lines()
            self.assertIn("doCopyOnExit()", lines)
            self.assertTrue(any(line.startswith("restartWithBatKillCopy(0):") for line in lines))

    def test_bad_signature_leaves_the_launcher_alone(self):
        with session("badsig") as s:
            original = s.launcher.installed_bytes()
            launcher = s.launcher.start()
            s.launcher.wait_log("版本更新结果:-1:版本更新异常:下载后文件签名校验失败")
            login = s.desktop.window(LOGIN_TITLE, pid=launcher.pid)
            s.desktop.wait_gone(UPDATE_TITLE, pid=launcher.pid)
            s.launcher.wait_log("timer check login DownloadOk")

            self.assertEqual(s.desktop.windows(BOX_TITLE, pid=launcher.pid), [])
            self.assertIsNone(launcher.poll())
            self.assertEqual(s.launcher.installed_bytes(), original)
            self.assertEqual(glob.glob(os.path.join(s.launcher.state_dir, "*.oxbow.tmp")), [])
            self.assertNotIn("_NET_WM_STATE_HIDDEN", s.desktop.states(login))


if __name__ == "__main__":
    unittest.main()

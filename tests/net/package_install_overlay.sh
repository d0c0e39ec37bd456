#!/bin/sh
# Installs the .deb files given after the cases with apt into a throwaway
# overlay of this very system, with net.core.rmem_max replaced by a file; then
# reruns the installed postinst for each case and purges the packages.
# Run inside a private mount namespace (unshare --mount --propagation
# private), so that nothing reaches the real root. Prints key=value lines.
#   package_install_overlay.sh "NAME:LIMIT:ETC:LOCAL:WAY ..." DEB...
# LIMIT is net.core.rmem_max before the postinst; ETC what
# /etc/sysctl.d/60-vemo.conf holds: none, null (a link to /dev/null) or a
# number; LOCAL what an administrator's /etc/sysctl.d/99-local.conf holds:
# none or a number. WAY: systemd, or script with systemd-sysctl moved away,
# so the postinst orders the files itself. With OLD_PACKAGE set, that .deb is installed with dpkg first, and
# the packages are installed over it as an upgrade.
set -eu
cases=$1
shift
work=$(mktemp -d /tmp/vemo_overlay_XXXXXX)
trap 'umount -R "$work" 2>/dev/null || true; rmdir "$work" 2>/dev/null || true' EXIT
mount -t tmpfs tmpfs "$work"
mkdir "$work/upper" "$work/work" "$work/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/work" "$work/root"
mount --rbind /dev "$work/root/dev"
mount -t proc proc "$work/root/proc"
echo 212992 > "$work/rmem_max"
mount --bind "$work/rmem_max" "$work/root/proc/sys/net/core/rmem_max"
mkdir "$work/root/debs" "$work/root/old"
cp "$@" "$work/root/debs/"
if [ -n "${OLD_PACKAGE:-}" ]; then cp "$OLD_PACKAGE" "$work/root/old/"; fi

chroot "$work/root" /bin/sh -s "$cases" <<'INSIDE'
set -u
export DEBIAN_FRONTEND=noninteractive
packages="libvemo2 libvemo-dev vemo fendal-ladrin"
has_library() {
    if ldconfig -p | grep -q 'libvemo\.so\.2 '; then echo libvemo.so.2; else echo none; fi
}

for old in /old/*.deb; do
    if [ -f "$old" ]; then
        dpkg -i "$old" > /tmp/apt.log 2>&1
        echo "old install=$?"
    fi
done
apt-get install -y /debs/*.deb >> /tmp/apt.log 2>&1
echo "install=$?"
for p in $packages; do
    echo "status $p=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)"
done
echo "rmem_max after install=$(cat /proc/sys/net/core/rmem_max)"
echo "ldconfig after install=$(has_library)"
echo "vemo --version=$(vemo --version 2>&1)"
if [ -x /usr/bin/fendal-ladrin ]; then
    echo "fendal-ladrin --version=$(env -u DISPLAY -u WAYLAND_DISPLAY fendal-ladrin --version 2>&1)"
fi

sysctl_program=/lib/systemd/systemd-sysctl
for entry in $1; do
    IFS=: read -r name limit etc local way <<CASE
$entry
CASE
    echo "$limit" > /proc/sys/net/core/rmem_max
    case $etc in
        none) ;;
        null) ln -s /dev/null /etc/sysctl.d/60-vemo.conf ;;
        *) echo "net.core.rmem_max = $etc" > /etc/sysctl.d/60-vemo.conf ;;
    esac
    if [ "$local" != none ]; then
        printf '# set here by the administrator\nnet.core.rmem_max = %s\n' "$local" > /etc/sysctl.d/99-local.conf
    fi
    if [ "$way" = script ]; then mv "$sysctl_program" "$sysctl_program.away"; fi
    /var/lib/dpkg/info/vemo.postinst configure 2>/dev/null
    echo "postinst $name=$?:$(cat /proc/sys/net/core/rmem_max)"
    if [ "$way" = script ]; then mv "$sysctl_program.away" "$sysctl_program"; fi
    rm -f /etc/sysctl.d/60-vemo.conf /etc/sysctl.d/99-local.conf
done

# shellcheck disable=SC2086
apt-get purge -y $packages >> /tmp/apt.log 2>&1
echo "purge=$?"
echo "ldconfig after purge=$(has_library)"
for f in /usr/bin/vemo /usr/lib/sysctl.d/60-vemo.conf /lib/systemd/system/vemo-dhcp@.service; do
    if [ -e "$f" ]; then echo "left after purge=$f"; fi
done
sed 's/^/apt: /' /tmp/apt.log >&2
INSIDE

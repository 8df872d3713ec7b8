// The row of seven round tab buttons under the drag strip, with their badges.
import type { JSX } from 'preact';
import { memo } from 'preact/compat';
import { useNotificationStore } from '../stores/useNotificationStore';
import type { TabId } from '../types';
import { TABS, highlightedTab } from './shell/tabs';
import { clamp, roundHalfUp } from './viewSupport';

export interface TabBarProps {
  activeTab: TabId;
  onTabChange: (tab: TabId) => void;
  hasActiveTimer?: boolean;
  isPlayingMusic?: boolean;
  scale?: number;
}

// Drawn again only when its own props or the notification store change, not on every render
// of the shell around it.
export const TabBar = memo(function TabBar({
  activeTab,
  onTabChange,
  hasActiveTimer = false,
  isPlayingMusic = false,
  scale = 100,
}: TabBarProps) {
  const notifications = useNotificationStore((s) => s.notifications);
  const dnd = useNotificationStore((s) => s.dnd);
  const unread = dnd ? 0 : notifications.filter((n) => !n.read).length;

  const side = clamp(roundHalfUp((scale / 100) * 26), 20, 32);
  const iconSize = clamp(roundHalfUp((scale / 100) * 13), 10.5, 16);
  const lit = highlightedTab(activeTab);

  return (
    <div className="tab-bar">
      {TABS.map(({ id, title, Icon }) => {
        const highlighted = lit === id;
        let badge: JSX.Element | null = null;
        if (!highlighted) {
          if (id === 'player' && isPlayingMusic) badge = <Dot color="#FA114F" />;
          else if (id === 'reminders' && hasActiveTimer) badge = <Dot color="#A1FF00" />;
          else if (id === 'notifications' && unread > 0)
            badge = <Count text={unread > 9 ? '9+' : String(unread)} />;
        }
        return (
          <button
            key={id}
            type="button"
            title={title}
            data-tab={id}
            aria-pressed={highlighted}
            onClick={(e) => {
              e.stopPropagation();
              onTabChange(id);
            }}
            className="shell-round-button tab-button"
            style={{
              width: `${side}px`,
              height: `${side}px`,
              background: highlighted ? 'rgba(255, 255, 255, 0.22)' : 'transparent',
              color: highlighted ? '#FFFFFF' : 'rgba(255, 255, 255, 0.45)',
            }}
          >
            <Icon size={iconSize} strokeWidth={2} />
            {badge}
          </button>
        );
      })}
    </div>
  );
});

function Dot({ color }: { color: string }) {
  return <span data-testid="tab-dot" className="tab-badge tab-dot" style={{ background: color }} />;
}

function Count({ text }: { text: string }) {
  return (
    <span data-testid="tab-count" className="tab-badge tab-count">
      {text}
    </span>
  );
}

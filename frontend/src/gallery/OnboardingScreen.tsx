// The prototype panel's first-run guide: three slides about the line, what is counted and
// the assistant.
import { Check, Minus } from 'lucide-preact';
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { GalleryButton } from './pieces';

export interface OnboardingScreenProps {
  onComplete?: () => void;
  onConnectAI?: () => void;
}

const SLIDES = 3;

function Point({ mark, children }: { mark: 'yes' | 'no'; children: ComponentChildren }) {
  return (
    <div className="gl-onboarding-point">
      <span className="gl-onboarding-mark">
        {mark === 'yes' ? <Check size={14} /> : <Minus size={14} />}
      </span>
      <span>{children}</span>
    </div>
  );
}

export function OnboardingScreen({ onComplete, onConnectAI }: OnboardingScreenProps) {
  const [slide, setSlide] = useState(1);

  return (
    <div data-testid="onboarding" data-slide={slide} className="gl-onboarding">
      <div className="gl-onboarding-slide">
        {slide === 1 && (
          <>
            <div className="gl-onboarding-screen">
              <div className="gl-onboarding-line" />
            </div>
            <div className="gl-tab-heading">Это твоя линия</div>
            <div className="gl-muted gl-onboarding-text">
              Тонкая невидимая полоса у края монитора. Наведи мышь на правый край экрана, чтобы
              открыть панель.
            </div>
          </>
        )}
        {slide === 2 && (
          <>
            <div className="gl-tab-heading">Что я считаю</div>
            <div className="gl-onboarding-points">
              <Point mark="yes">Название активного приложения и время работы</Point>
              <Point mark="no">
                <b>Не считаю:</b>
                {' что ты пишешь, открытые документы и окна'}
              </Point>
              <Point mark="no">
                {'Все данные хранятся '}
                <b>исключительно на твоем ПК</b>
                {' в локальной SQLite'}
              </Point>
            </div>
          </>
        )}
        {slide === 3 && (
          <>
            <div className="gl-tab-heading">ИИ-помощник</div>
            <div className="gl-muted gl-onboarding-text">
              Умные советы, авто-категоризация и чат по сводке дня. Подключается по желанию (OpenAI,
              OpenRouter, Groq или бесплатно локально через Ollama).
            </div>
          </>
        )}
      </div>

      <div className="gl-onboarding-dots">
        {Array.from({ length: SLIDES }, (_, i) => (
          <span
            key={i}
            data-testid="onboarding-dot"
            data-current={i + 1 === slide ? 'true' : undefined}
            className="gl-onboarding-dot"
          />
        ))}
      </div>

      {slide < SLIDES ? (
        <GalleryButton variant="primary" className="gl-wide" onClick={() => setSlide((s) => s + 1)}>
          Дальше
        </GalleryButton>
      ) : (
        <div className="gl-stack-8">
          <GalleryButton
            variant="primary"
            className="gl-wide"
            onClick={() => {
              onConnectAI?.();
              onComplete?.();
            }}
          >
            Подключить ИИ
          </GalleryButton>
          <GalleryButton className="gl-wide" onClick={() => onComplete?.()}>
            Пропустить
          </GalleryButton>
        </div>
      )}
    </div>
  );
}

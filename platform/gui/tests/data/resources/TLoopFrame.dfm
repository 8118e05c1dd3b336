object LoopFrame: TLoopFrame
  inline Inner: TLoopFrame
    Left = 4
  end
end
